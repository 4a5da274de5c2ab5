/*
 * Hands the object factory a create and a clone function per symbol kind, stamped from two
 * templates.
 */
#include "symbols/SymbolKinds.h"

#include <memory>
#include <typeinfo>

#include "objects/model/ObjArray.h"
#include "symbols/ObjBarcode.h"
#include "symbols/ObjQRCode.h"

namespace {

template <class T> std::unique_ptr<CObjBase> Create(CTextTable*) {
    return std::make_unique<T>();
}

template <class T> std::unique_ptr<CObjBase> Clone(const CObjBase& source) {
    // The exact type match makes a derived object yield null instead of a sliced copy.
    if (typeid(source) != typeid(T)) return nullptr;
    return std::make_unique<T>(static_cast<const T&>(source));
}

} // namespace

void RegisterSymbolObjectKinds() {
    RegisterObjectKind(OBJ_QRCODE, Create<CObjQRCode>, Clone<CObjQRCode>);
    RegisterObjectKind(OBJ_BARCODE, Create<CObjBarcode>, Clone<CObjBarcode>);
}
