/*
 * Implements the custom controls: buttons whose icon follows press, release and outcome, a status
 * picture whose accessible description tracks its state, page buttons drawn flat when selected,
 * and an animation view that owns at most one QMovie. A few helpers turn captions into accessible
 * names and build labelled controls. BitBtn and StatusImage take their pictures from the pictures
 * module and their sizes from the grid constants.
 */
#include "widgets/controls.h"

#include <QFileInfo>
#include <QMouseEvent>

#include "widgets/grid.h"
#include "widgets/pictures.h"

namespace orvo::widgets {

BitBtn::BitBtn(const QString& objectName, Kind kind, QWidget* parent)
    : QPushButton(parent), kind_(kind) {
    setObjectName(objectName);
    setIconSize(QSize(grid::kGlyphSize, grid::kGlyphSize));
    // Apply buttons start on the neutral enter glyph, and action buttons start with no picture.
    setGlyph(kind == Kind::Apply ? Glyph::EnterNeutral : Glyph::None);
}

void BitBtn::setGlyph(Glyph glyph) {
    glyph_ = glyph;
    setIcon(pictures::glyphIcon(glyph));
}

void BitBtn::mousePressEvent(QMouseEvent* event) {
    // Only an enabled action button takes the arrow, and only on the left button. Apply buttons
    // never show it, so the release check leaves their glyph alone.
    if (kind_ == Kind::Action && isEnabled() && event->button() == Qt::LeftButton) {
        setGlyph(Glyph::InProgress);
    }
    QPushButton::mousePressEvent(event);
}

void BitBtn::mouseReleaseEvent(QMouseEvent* event) {
    // The arrow shows only while the button is held: the click that follows shows its outcome,
    // and a button without an outcome picture of its own goes back to none.
    if (glyph_ == Glyph::InProgress && event->button() == Qt::LeftButton) {
        // The reset happens before the base handler emits clicked. A click handler that sets an
        // outcome glyph therefore runs afterwards, and its glyph is the one that stays.
        setGlyph(Glyph::None);
    }
    QPushButton::mouseReleaseEvent(event);
}

StatusImage::StatusImage(const QString& objectName, QWidget* parent) : QLabel(parent) {
    setObjectName(objectName);
    setFixedSize(grid::kStatusSize, grid::kStatusSize);
}

void StatusImage::setStatus(RowStatus status) {
    status_ = status;
    // The picture and the description change together, so the words a screen reader gives always
    // match the state shown.
    setPixmap(pictures::statusPixmap(status));
    describeStatus();
}

void StatusImage::setStatusTexts(const QString& none, const QString& done, const QString& failed) {
    noneText_ = none;
    doneText_ = done;
    failedText_ = failed;
    // The description is redone at once, so a language change rewords the current state without a
    // new status.
    describeStatus();
}

void StatusImage::describeStatus() {
    switch (status_) {
        case RowStatus::None:
            setAccessibleDescription(noneText_);
            break;
        case RowStatus::Success:
            setAccessibleDescription(doneText_);
            break;
        case RowStatus::Failure:
            setAccessibleDescription(failedText_);
            break;
    }
}

SpeedButton::SpeedButton(const QString& objectName, const QString& iconPath, QWidget* parent)
    : QToolButton(parent) {
    setObjectName(objectName);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIcon(QIcon(iconPath));
    setIconSize(QSize(32, 32));
    setFixedSize(grid::kPageButtonWidth, grid::kPageButtonHeight);
    setAutoRaise(false);
}

void SpeedButton::setSelectedPage(bool selected) {
    selected_ = selected;
    // Flat for the page being shown, raised for the others.
    setAutoRaise(selected);
    // setDown keeps the selected button looking pressed, not only flat.
    setDown(selected);
}

AnimationView::AnimationView(const QString& objectName, QWidget* parent) : QLabel(parent) {
    setObjectName(objectName);
}

bool AnimationView::setFileName(const QString& path) {
    // The old clip is dropped first, so a failed load leaves the view empty and not showing the
    // previous clip.
    if (movie_ != nullptr) {
        movie_->stop();
        delete movie_;
        movie_ = nullptr;
    }
    setMovie(nullptr);
    if (!QFileInfo(path).isReadable()) {
        return false;
    }
    // The movie is parented to the view, and it is deleted at once when it proves invalid.
    auto* movie = new QMovie(path, QByteArray(), this);
    if (!movie->isValid()) {
        delete movie;
        return false;
    }
    movie_ = movie;
    setMovie(movie_);
    // The first frame shows even while the view is stopped.
    movie_->jumpToFrame(0);
    // playing_ survives a reload, so a play() called before any clip was loaded starts the clip
    // once it loads.
    if (playing_) {
        movie_->start();
    }
    return true;
}

void AnimationView::play() {
    playing_ = true;
    if (movie_ != nullptr) {
        movie_->start();
    }
}

void AnimationView::stop() {
    playing_ = false;
    if (movie_ != nullptr) {
        movie_->stop();
        // Stopping rewinds, so the view rests on the first frame.
        movie_->jumpToFrame(0);
    }
}

bool AnimationView::isPlaying() const {
    return playing_;
}

QString nameFromCaption(const QString& caption) {
    // simplified turns line breaks and blank runs into single spaces. The final trim drops a blank
    // left before the colon, so "Speed :" becomes "Speed".
    QString name = caption.simplified();
    if (name.endsWith(u':')) {
        name.chop(1);
    }
    return name.trimmed();
}

void setGroupTitle(QGroupBox* group, const QString& title) {
    group->setTitle(title);
    group->setAccessibleName(nameFromCaption(title));
}

QLabel* makeLabel(const QString& objectName, QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    return label;
}

}  // namespace orvo::widgets
