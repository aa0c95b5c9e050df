#include "host_functions.h"

#include <cstdio>
#include <cstdlib>

namespace tavrelle {
namespace {

// Static slots: written once, on first use or at link time (one engine
// thread calls the plug-in, so nothing is locked).
iTVPFunctionExporter* directory_ = nullptr;
tvp_function::ThrowUnbound throwUnbound_ = nullptr;
tvp_function::AddProvider addProvider_ = nullptr;
tvp_function::RemoveProvider removeProvider_ = nullptr;
tvp_function::VariantConstruct variantConstruct_ = nullptr;
tvp_function::VariantDestruct variantDestruct_ = nullptr;
tvp_function::VariantType variantType_ = nullptr;
tvp_function::VariantToInteger variantToInteger_ = nullptr;
tvp_function::VariantToInt variantToInt_ = nullptr;

void* find(const char* signature) {
    void* function = nullptr;
    const char* names[1] = {signature};
    if (directory_ && directory_->findByNarrowSignature(names, &function, 1) && function)
        return function;
    return nullptr;
}

// A missing engine function cannot be called and the operation in progress
// cannot go on. The engine's error function raises its error and does not
// return. When the engine lacks that function too (or it returns), there is
// no way left to report the error: say so on stderr and abort, rather than
// call through a null pointer.
[[noreturn]] void unbound(const char* signature) {
    if (!throwUnbound_)
        throwUnbound_ =
            reinterpret_cast<tvp_function::ThrowUnbound>(find(tvp_signature::throwUnbound));
    if (throwUnbound_)
        throwUnbound_(signature);
    std::fprintf(stderr, "Tavrelle: engine function not found: %s\n", signature);
    std::abort();
}

template <typename Function> Function bound(Function& slot, const char* signature) {
    if (!slot) {
        void* function = find(signature);
        if (!function)
            unbound(signature);
        slot = reinterpret_cast<Function>(function);
    }
    return slot;
}

} // namespace

void setFunctionDirectory(iTVPFunctionExporter* directory) {
    directory_ = directory;
}

void addTransHandlerProvider(iTVPTransHandlerProvider* provider) {
    bound(addProvider_, tvp_signature::addProvider)(provider);
}

void removeTransHandlerProvider(iTVPTransHandlerProvider* provider) {
    bound(removeProvider_, tvp_signature::removeProvider)(provider);
}

ScopedVariant::ScopedVariant() {
    // The destructor is bound before the value exists, so that a value once
    // constructed can always be destroyed.
    bound(variantDestruct_, tvp_signature::variantDestruct);
    bound(variantConstruct_, tvp_signature::variantConstruct)(&value_);
}

ScopedVariant::~ScopedVariant() {
    variantDestruct_(&value_);
}

tTJSVariantType ScopedVariant::type() {
    return bound(variantType_, tvp_signature::variantType)(&value_);
}

tTVInteger ScopedVariant::toInteger() const {
    return bound(variantToInteger_, tvp_signature::variantToInteger)(&value_);
}

tjs_int ScopedVariant::toInt() const {
    return bound(variantToInt_, tvp_signature::variantToInt)(&value_);
}

} // namespace tavrelle
