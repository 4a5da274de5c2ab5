#include "framework/VRNAccel.h"

#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"

CVRNAccel::CVRNAccel() : m_hAccel(::LoadAccelerators(AfxGetResourceHandle(), kTableId)) {}

// Tables of the resource modules are not freed.
CVRNAccel::~CVRNAccel() = default;

BOOL CVRNAccel::Translate(HWND window, MSG* msg) {
    if (!m_hAccel || !msg) return FALSE;
    return ::TranslateAccelerator(window, m_hAccel, msg) != 0;
}
