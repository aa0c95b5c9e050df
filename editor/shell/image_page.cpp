#include "image_page.h"

#include "../forms/dialogs.h"
#include "../render/renderer.h"
#include "../render/texture_table.h"

namespace quorvale {

ImagePage::~ImagePage() = default;

void ImagePage::chooseImage() {
    const QString path = askImageFile(this);
    if (!path.isEmpty())
        loadImage(path);
}

void ImagePage::releaseTexture(int32_t& slot) {
    if (slot >= 0 && host() && host()->renderer())
        host()->renderer()->textures().release(slot);
    slot = -1;
}

int32_t ImagePage::loadTexture(const std::string& path) {
    return host() && host()->renderer() ? host()->renderer()->textures().load(path, 0) : -1;
}

bool ImagePage::readFile(const QString& path) {
    const std::string file = path.toStdString();
    startImage();
    releaseTexture(imageSlot_);
    TextureTable::SourceInfo info;
    if (host() && host()->renderer())
        imageSlot_ = host()->renderer()->textures().load(file, 0, &info);
    // Without an image there is nothing to scroll.
    if (imageSlot_ < 0)
        info = TextureTable::SourceInfo{};
    setContentSize(info.width, info.height);
    resetView();
    imageLoaded(file);
    if (imageSlot_ < 0)
        reportUnreadableImage(this, path);
    return true;
}

} // namespace quorvale
