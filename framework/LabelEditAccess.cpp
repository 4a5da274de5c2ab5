/*
 * Holds one replaceable provider callback and asks it afresh on each call, so no document pointer
 * is cached here.
 */
#include "framework/LabelEditAccess.h"

namespace {
std::function<CLabelEditAccess*()>& Provider() {
    static std::function<CLabelEditAccess*()> provider;
    return provider;
}
} // namespace

CLabelEditAccess* GetMainActiveDocument() {
    return Provider() ? Provider()() : nullptr;
}

void SetMainActiveDocumentProvider(std::function<CLabelEditAccess*()> provider) {
    Provider() = std::move(provider);
}
