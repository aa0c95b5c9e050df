// Transition options as the engine hands them to a provider.
#pragma once

#include "engine_interfaces.h"

#include <map>
#include <string>

namespace tavrelle_host {

/// Options by name, answered as the engine's option provider answers: an
/// absent option, or one whose value is void, is TJS_E_MEMBERNOTFOUND to
/// readNumber and readString; readVariant hands over a void value as it is.
class OptionSet : public iTVPSimpleOptionProvider {
public:
    /// A text value, as the scenario's transition tag gives every attribute.
    void setText(const std::string& name, const std::string& value);
    /// An integer value, as a script passes a number.
    void setInteger(const std::string& name, tTVInteger value);
    /// A present option whose value is void (type code 0).
    void setVoid(const std::string& name);
    /// Parses "KEY=VALUE" into a text value; false when there is no '='.
    bool setFromArgument(const std::string& argument);

    tjs_error TJS_INTF_METHOD addReference() override { return TJS_S_OK; }
    tjs_error TJS_INTF_METHOD releaseReference() override { return TJS_S_OK; }
    tjs_error TJS_INTF_METHOD readNumber(const tjs_char* name, tjs_int64* value) override;
    tjs_error TJS_INTF_METHOD readString(const tjs_char* name, const tjs_char** value) override;
    tjs_error TJS_INTF_METHOD readVariant(const tjs_char* name, tTJSVariant* value) override;
    tjs_error TJS_INTF_METHOD reserved() override { return TJS_E_NOTIMPL; }
    /// The stand-in keeps no script objects: fails, storing null.
    tjs_error TJS_INTF_METHOD dispatchObject(iTJSDispatch2** object) override;

private:
    struct Value {
        tTJSVariantType type = tvtVoid;
        tTVInteger integer = 0;
        std::u16string text; ///< text values; the decimal form of integers
    };
    /// The option `name`, or null when it is absent.
    const Value* find(const tjs_char* name) const;

    std::map<std::u16string, Value> values_;
};

} // namespace tavrelle_host
