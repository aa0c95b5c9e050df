/*
 * Undoable choice of a resolution entry. The constructor records the document's entry and
 * resolution beforehand, apply asks the document to choose the entry, and revert writes the saved
 * pair back.
 */
#include "choose_resolution_command.h"

namespace quorvale {

ChooseResolutionCommand::ChooseResolutionCommand(TextBoxDocument& document, int32_t entry,
                                                 ChangeListener<TextBoxChange>& page)
    : DocumentCommand(QStringLiteral("选择分辨率"), page,
                      TextBoxChange{TextBoxChange::Kind::Resolution, {}}),
      document_(document), entry_(entry), entryBefore_(document.resolutionEntry),
      resolutionBefore_(document.resolution) {}

void ChooseResolutionCommand::apply() {
    // From the state before, the same entry always gives the same result.
    document_.chooseResolution(entry_);
}

void ChooseResolutionCommand::revert() {
    document_.resolutionEntry = entryBefore_;
    document_.resolution = resolutionBefore_;
}

bool ChooseResolutionCommand::changes() const {
    // The result the entry would give is worked out with choiceOf, without changing the document.
    // A choice that alters neither the entry nor the resolution reports no change.
    const TextBoxDocument::Choice after = document_.choiceOf(entry_);
    return after.entry != entryBefore_ || !(after.resolution == resolutionBefore_);
}

} // namespace quorvale
