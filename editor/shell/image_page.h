// ImagePage: a page that edits an image shown on the canvas (the character
// card and animation pages). Loading the image is one sequence for all of
// them.
#pragma once

#include "editor_page.h"

#include <string>

namespace quorvale {

class ImagePage : public EditorPage {
public:
    using EditorPage::EditorPage;
    ~ImagePage() override;

    /// Loads `path` as the page's load button does after its dialog.
    void loadImage(const QString& path) { openFile(path); }
    /// The texture of the image; -1 before one was read.
    int32_t imageSlot() const { return imageSlot_; }

protected:
    /// The load button: the open-file dialog for images, then the load.
    void chooseImage();

    /// The image-load sequence: the page lets its other images go
    /// (startImage), the texture of the old image is released and `path`
    /// loaded, its size becomes the content size (0 x 0 when it cannot be
    /// read) and the view is reset; then the page reads what belongs to the
    /// image (imageLoaded), and an image that could not be read is reported
    /// ("无法读取图片: NAME"). A load always takes place.
    bool readFile(const QString& path) final;
    /// The first step of a load: the page starts afresh and releases its
    /// other textures.
    virtual void startImage() = 0;
    /// The image at `path` has been loaded into imageSlot() (-1: it could
    /// not be read): the page reads its files beside it and shows them.
    virtual void imageLoaded(const std::string& path) = 0;

    /// For "保存" and "导出": whether there is an image to write beside.
    /// Without one nothing is written, and the author is told so
    /// ("未载入图片，无法保存!", with `save` false "未载入图片，无法导出!").
    bool imageToWriteBeside(bool save);
    /// Tells the author that the project file at `path` is damaged: what
    /// was read of it (`read`) and the name its bytes will be kept under
    /// before the first save over it (see DamagedFile).
    void reportDamagedProject(const std::string& path, const QString& read);

    /// Releases the texture in `slot`, if any; `slot` becomes -1.
    void releaseTexture(int32_t& slot);
    /// Loads the image at `path` into a new texture with colour key 0;
    /// -1 when it cannot be read.
    int32_t loadTexture(const std::string& path);

private:
    int32_t imageSlot_ = -1;
};

} // namespace quorvale
