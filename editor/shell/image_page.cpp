/*
 * Implements the image-load sequence shared by image pages, along with texture and message
 * helpers. readFile runs startImage, swaps the old texture for the new image, sizes and resets the
 * view from it, and calls imageLoaded before reporting an unreadable image. It always returns
 * true, so openFile clears the history even when the image could not be read.
 */
#include "image_page.h"

#include "../common/damaged_file.h"
#include "../forms/dialogs.h"
#include "../render/renderer.h"
#include "../render/texture_table.h"

#include <QFileInfo>

namespace quorvale {

ImagePage::~ImagePage() = default;

bool ImagePage::imageToWriteBeside(bool save) {
    if (imageSlot_ >= 0)
        return true;
    showMessage(this, applicationName(),
                save ? QStringLiteral("未载入图片，无法保存!")
                     : QStringLiteral("未载入图片，无法导出!"));
    return false;
}

void ImagePage::reportDamagedProject(const std::string& path, const QString& read) {
    // An empty backup path means every backup name is taken, which selects the warning that saving
    // will fail.
    const std::string backup = freeBackupPath(path);
    const QString name = QFileInfo(QString::fromStdString(path)).fileName();
    const QString kept =
        backup.empty()
            ? QStringLiteral("它的备份文件名都已被占用，保存将会失败，原文件不会被覆盖。")
            : QStringLiteral("第一次保存前，原文件会先备份为 %1，不会丢失。")
                  .arg(QFileInfo(QString::fromStdString(backup)).fileName());
    showMessage(this, applicationName(),
                QStringLiteral("工程文件已损坏: %1\n%2\n%3").arg(name, read, kept));
}

void ImagePage::chooseImage() {
    const QString path = askImageFile(this);
    if (!path.isEmpty())
        loadImage(path);
}

void ImagePage::releaseTexture(int32_t& slot) {
    if (slot >= 0 && host() && host()->renderer())
        host()->renderer()->textures().release(slot);
    // The slot becomes -1 even when there was no renderer to release it from.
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
