// CharCardPage: the character card editor beside the canvas. Loads a card
// image, lets the author pick characters and type layout values, writes
// rectangles, and draws the image with the rectangle or grid.
#pragma once

#include "../shell/editor_page.h"
#include "char_card.h"

namespace quorvale {

class CharCardPage : public EditorPage {
public:
    explicit CharCardPage(QWidget* parent = nullptr);

    void timelineMoved(int32_t, int32_t, int32_t) override {}
    void activate() override {}
    void draw(Renderer& renderer) override;

    const CharCard& card() const { return card_; }
    /// The entry text of character `index` in the character list.
    QString listText(int index) const;

    /// Loads `path` as the card image, as the load button does after its
    /// dialog.
    void loadImage(const QString& path);

private:
    void onLoad();
    void onSelect();
    void updateMode();
    void refreshList();
    void writeBox(int id, int32_t value);
    void releaseImage();

    CharCard card_;
};

} // namespace quorvale
