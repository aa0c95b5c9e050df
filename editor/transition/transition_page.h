// TransitionPage: a Tavrelle transition between two pictures of the
// author's, drawn by the real plug-in through the engine stand-in, on the
// canvas at the slider's time; with the KAG lines that play it. It edits
// and saves nothing.
#pragma once

#include "../shell/editor_page.h"
#include "../shell/frame_list.h"
#include "transition_frames.h"

#include <QImage>
#include <QString>

#include <optional>
#include <string>

namespace quorvale {

class TransitionPage : public EditorPage {
public:
    /// `pluginPath`: the plug-in to load (by default Tavrelle.so beside the
    /// program).
    explicit TransitionPage(QWidget* parent = nullptr,
                            const std::string& pluginPath = tavrelle_host::pluginBesideProgram());
    ~TransitionPage() override;

    /// Shows the frame at the cursor.
    void timelineMoved(int32_t positions, int32_t cursor, int32_t regionStart) override;
    /// Shows why there are no frames, when there are none.
    void activate() override;
    void draw(Renderer& renderer) override;
    /// While playing, the next frame each tick.
    bool advance() override;
    /// Nothing to save: the page keeps no document.
    bool hasUnsavedChanges() const override { return false; }

    /// The picture buttons' loads after their dialogs. A picture that cannot
    /// be read is reported and the one before stays.
    void loadFirstPicture(const QString& path);
    void loadSecondPicture(const QString& path);
    /// The rule image's load: its storage name goes into the tag even when
    /// the file cannot be read, and the page says so.
    void loadRuleImage(const QString& path);

    /// The frames and the setup they are drawn from.
    TransitionFrames& frames() { return frames_; }
    /// The frame shown, as drawn on the canvas (premultiplied); null without one.
    const QImage& shownImage() const { return shownImage_; }
    int32_t shownFrame() const { return shownFrame_; }
    /// Why no frame is shown (empty when there are frames).
    const QString& reason() const { return reason_; }
    bool playing() const { return playing_; }
    /// The KAG lines the read-only box shows.
    QString kagText() const;

private:
    /// The transition's frames on the slider.
    class Timeline : public FrameList {
    public:
        explicit Timeline(TransitionPage& page) : page_(page) {}
        int32_t frameCount() const override { return page_.frames_.frameCount(); }
        int32_t setAtOrBefore(int32_t) const override { return -1; }
        int32_t nextSetAfter(int32_t) const override { return frameCount(); }

    private:
        TransitionPage& page_;
    };

    /// The boxes and check boxes read into the setup; the frames start again.
    void takeSetup();
    /// After the setup or a picture changed: the options shown, the KAG
    /// box, the timeline or the reason for none.
    void refresh();
    void showOptions();
    void showFrame(int32_t index);
    void showReason();
    QString reasonText();
    /// A picture button's load: the picture read into the frames by `set`,
    /// its file's name into box `nameBox`.
    void loadPicture(const QString& path,
                     void (TransitionFrames::*set)(std::optional<tavrelle_host::Picture>),
                     int nameBox);
    void onPlay();
    void setPlaying(bool playing);
    /// A picture file decoded by the editor's decoders, or none.
    static std::optional<tavrelle_host::Picture> readPicture(const QString& path);

    TransitionFrames frames_;
    Timeline timeline_{*this};
    QImage shownImage_;
    int32_t shownFrame_ = -1;
    QString reason_;
    std::string ruleName_; ///< the rule image's storage name; empty: none chosen
    bool playing_ = false;
    bool reading_ = false; ///< the boxes are being filled: no setup taken
};

} // namespace quorvale
