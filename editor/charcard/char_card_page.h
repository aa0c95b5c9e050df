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

    /// The rectangles differ from those last loaded, saved or exported.
    bool hasUnsavedChanges() const override;
    /// Saves the ".acd" as "保存" does ("保存失败!" when it cannot).
    bool saveChanges() override;

    const CharCard& card() const { return card_; }
    /// The entry text of character `index` in the character list.
    QString listText(int index) const;

    /// Loads `path` as the card image, as the load button does after its
    /// dialog. Then the card takes the layout the page shows: the value of
    /// each layout box, and the state of "排列有序", so
    /// that "添加/修改" uses what the author sees. An image that cannot be
    /// read is reported ("无法读取图片: NAME") and leaves no image.
    void loadImage(const QString& path);

private:
    void onLoad();
    void onSelect();
    /// The card takes "分布规则" and "排列有序" as ticked; the boxes they
    /// govern are enabled to match.
    void updateMode();
    void refreshList();
    void writeBox(int id, int32_t value);
    void releaseImage();
    /// The card takes the value of each layout box.
    void takeShownLayout();

    CharCard card_;
    /// The rectangles as last loaded, saved or exported.
    std::array<CharRect, CharCard::kCharacters> savedRects_{};
};

} // namespace quorvale
