// What the text box page shows after one of its changes is undone or
// redone, and the base of the commands that keep styles.
#pragma once

#include "../../history/document_command.h"

#include <cstdint>
#include <string>

namespace quorvale {

struct TextBoxChange {
    enum class Kind {
        Style,      ///< a style stored or deleted: it is chosen, when it is there
        Resolution, ///< the resolution chosen: the box and the game screen show it
    };
    Kind kind = Kind::Style;
    std::u16string name; ///< the style's macro name
};

/// A command that keeps whole styles, and with them their frame images:
/// the page keeps a frame image loaded while a command may bring it back.
class StyleCommand : public DocumentCommand<TextBoxChange> {
public:
    /// Whether a style this command keeps holds texture `slot`.
    virtual bool refersToSlot(int32_t slot) const = 0;

protected:
    using DocumentCommand::DocumentCommand;
};

} // namespace quorvale
