#include "symbols/BarcodeLib.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <mutex>

#include "platform/core/TextCodec.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "resources/lumora/LumoraIds.h"

namespace {

// The library completes a text by at most three characters into the
// caller's buffer; the program's buffer is 256 bytes.
constexpr size_t kTextBufferSize = 256;
constexpr size_t kMaxLibraryText = kTextBufferSize - 3 - 1;
// Far above what any admitted text needs (a 252-character Code 39 text has
// 2549 elements); a larger count from the library is not believed.
constexpr int32_t kMaxElements = 8192;
constexpr size_t kParityEntries = 40;

// Function-local so that a setter running during static initialisation
// finds them built.
std::mutex& FolderLock() {
    static std::mutex lock;
    return lock;
}
std::string& Folder() {
    static std::string folder;
    return folder;
}

std::string ExecutableFolder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    std::string exe(path, static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

} // namespace

const int32_t kSymbologyLibraryType[9] = {0, 0, 3, 3, 3, 3, 1, 2, 4};

std::string GetEncoderLibraryFolder() {
    std::lock_guard<std::mutex> lock(FolderLock());
    if (Folder().empty()) Folder() = ExecutableFolder();
    return Folder();
}

void SetEncoderLibraryFolder(std::string folder) {
    std::lock_guard<std::mutex> lock(FolderLock());
    Folder() = std::move(folder);
}

template <typename T> bool Dll<T>::Load(const std::string& path) {
    Free();
    if (path.empty() || path[0] != '/') return false;
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    return m_handle != nullptr;
}

template <typename T> void* Dll<T>::GetProcAddress(const char* name) const {
    return m_handle ? dlsym(m_handle, name) : nullptr;
}

template <typename T> void Dll<T>::Free() {
    if (m_handle) dlclose(m_handle);
    m_handle = nullptr;
}

template class Dll<char>;

CPondel32::CPondel32() {
    const std::string folder = GetEncoderLibraryFolder();
    if (folder.empty() || !Load(folder + "/" + kPondel32FileName))
        AfxMessageBox(IDP_PONDEL32_MISSING, MB_ICONWARNING);
    BarEncode = reinterpret_cast<BarEncodeFn>(GetProcAddress("BarEncode"));
    CheckBarcode = reinterpret_cast<CheckBarcodeFn>(GetProcAddress("CheckBarcode"));
}

CPondel32& GetPondel32() {
    static CPondel32 library;
    return library;
}

CBarcodeEncodeDLL& GetBarcodeEncodeDLL() {
    static CBarcodeEncodeDLL front;
    return front;
}

int CBarcodeEncodeDLL::Encode(std::vector<int32_t>& widths, std::string& completedText,
                              const std::string& text, int symbology, int32_t wide, int32_t gap,
                              BOOL withCheck) const {
    const CPondel32& library = GetPondel32();
    if (!library.IsLoaded()) return -1;

    // The library reads single-byte text; a text too long for the output
    // buffer is refused here, because the library cannot know its size.
    const std::string bytes = Utf8ToCp932(text);
    if (bytes.size() > kMaxLibraryText) return -1;
    // Only a damaged record gets past the symbology rules with another
    // index; it is encoded as JAN, whose rules it was checked by.
    const int32_t type = symbology >= 0 && symbology < 9 ? kSymbologyLibraryType[symbology] : 0;

    char buffer[kTextBufferSize] = {};
    int32_t count = 0;
    const int32_t resolved =
        library.CheckBarcode(type, withCheck ? 1 : 0, bytes.c_str(), buffer, &count);
    if (resolved < 0 || count < 0 || count > kMaxElements) return -1;
    buffer[kTextBufferSize - 1] = '\0';

    widths.resize(static_cast<size_t>(count) + 1, 0);
    int32_t parities[kParityEntries] = {};
    const int32_t result = library.BarEncode(resolved, buffer, wide, gap, widths.data(), parities);
    completedText = Cp932ToUtf8(std::string_view(buffer, std::strlen(buffer)));
    return result;
}
