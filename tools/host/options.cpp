/*
 * Keeps transition options in a map keyed by UTF-16 name, each entry holding a type code, an
 * integer and a text form, filled by the set methods and read back through the engine's provider
 * interface. Integers also carry their decimal text, so readString answers them too, and text is
 * turned into a number afresh on each readNumber call.
 */
#include "options.h"

#include "variant.h"

namespace tavrelle_host {

// Setting a name again overwrites its entry in place; the integer is zeroed so that a text value
// never keeps an old number.
void OptionSet::setText(const std::string& name, const std::string& value) {
    Value& v = values_[toUtf16(name)];
    v.type = tvtString;
    v.text = toUtf16(value);
    v.integer = 0;
}

void OptionSet::setInteger(const std::string& name, tTVInteger value) {
    Value& v = values_[toUtf16(name)];
    v.type = tvtInteger;
    v.integer = value;
    // The stored decimal text lets readString answer an integer option, e.g. 42 reads back as
    // "42".
    v.text = toUtf16(std::to_string(value));
}

void OptionSet::setVoid(const std::string& name) {
    Value& v = values_[toUtf16(name)];
    v.type = tvtVoid;
    v.integer = 0;
    v.text.clear();
}

bool OptionSet::setFromArgument(const std::string& argument) {
    const size_t equals = argument.find('=');
    // An argument that begins with '=' would have an empty name and is refused; "SPEED=" is
    // accepted and sets SPEED to empty text.
    if (equals == std::string::npos || equals == 0)
        return false;
    setText(argument.substr(0, equals), argument.substr(equals + 1));
    return true;
}

const OptionSet::Value* OptionSet::find(const tjs_char* name) const {
    if (!name)
        return nullptr;
    const auto found = values_.find(name);
    return found == values_.end() ? nullptr : &found->second;
}

tjs_error TJS_INTF_METHOD OptionSet::readNumber(const tjs_char* name, tjs_int64* value) {
    const Value* found = find(name);
    if (!found || found->type == tvtVoid)
        return TJS_E_MEMBERNOTFOUND;
    // A null out pointer still gets TJS_S_OK, so the call can serve to test whether an option is
    // present; text is parsed by textToInteger each time.
    if (value)
        *value = found->type == tvtString ? textToInteger(found->text) : found->integer;
    return TJS_S_OK;
}

tjs_error TJS_INTF_METHOD OptionSet::readString(const tjs_char* name, const tjs_char** value) {
    const Value* found = find(name);
    if (!found || found->type == tvtVoid)
        return TJS_E_MEMBERNOTFOUND;
    // The pointer aims into the stored string, so it is good only until that option is set again.
    if (value)
        *value = found->text.c_str();
    return TJS_S_OK;
}

tjs_error TJS_INTF_METHOD OptionSet::readVariant(const tjs_char* name, tTJSVariant* value) {
    if (!value)
        return TJS_E_FAIL;
    const Value* found = find(name);
    if (!found)
        return TJS_E_MEMBERNOTFOUND;
    // Text goes through assignText; any other type copies its type code and integer, so a void
    // option comes back void with TJS_S_OK.
    if (found->type == tvtString) {
        assignText(*value, &found->text);
    } else {
        value->type = found->type;
        value->integer = found->integer;
    }
    return TJS_S_OK;
}

tjs_error TJS_INTF_METHOD OptionSet::dispatchObject(iTJSDispatch2** object) {
    if (object)
        *object = nullptr;
    return TJS_E_FAIL;
}

} // namespace tavrelle_host
