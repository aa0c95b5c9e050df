// Engine functions, bound by their signature text on first use.
#pragma once

#include "tvp_interfaces.h"

namespace tavrelle {

/// Remembers the engine's function directory for all later look-ups.
void setFunctionDirectory(iTVPFunctionExporter* directory);

void addTransHandlerProvider(iTVPTransHandlerProvider* provider);
void removeTransHandlerProvider(iTVPTransHandlerProvider* provider);

/// Binds the engine value functions this scope uses, constructs one value and
/// destroys it when the scope ends, on every path.
class ScopedVariant {
public:
    ScopedVariant();
    ~ScopedVariant();
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;

    tTJSVariant* get() { return &value_; }
    tTJSVariantType type();
    tTVInteger toInteger() const;
    tjs_int toInt() const;

private:
    tTJSVariant value_;
};

} // namespace tavrelle
