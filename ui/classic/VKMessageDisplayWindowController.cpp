/*
 * Runs one reusable message window through its cycle: fill, fade in, wait, rise and fade out,
 * hide. messageWithTitle starts the cycle and the timer, and the timer ends it through
 * dismissWindow. The window becomes a child of the window it is shown over and can be destroyed
 * with it, so the pointers to it and its widgets are QPointers and window() builds a new one on
 * demand. Both animations write the window's opacity, so each is stopped before the other takes
 * over.
 */
#include "VKMessageDisplayWindowController.h"

#include "ui/classic/ClassicImageView.h"
#include "ui/classic/VKMessageWindow.h"

#include "ui/kit/GlowingLogo.h"

#include "platform/core/OneShotTimer.h"
#include "platform/gui/SystemFont.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace {

QLabel* messageText(const QString& objectName, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    // Plain text keeps markup in a title or message from being interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

} // namespace

// The application object must exist before the first call, since it becomes the controller's
// parent.
VKMessageDisplayWindowController* VKMessageDisplayWindowController::shared()
{
    // Parented to the application: it lives as long as the application, like its window.
    static VKMessageDisplayWindowController* const controller = [] {
        auto* made = new VKMessageDisplayWindowController;
        made->setParent(QCoreApplication::instance());
        made->setup();
        return made;
    }();
    return controller;
}

VKMessageDisplayWindowController::VKMessageDisplayWindowController()
    : m_fadeIn(new QVariantAnimation(this)), m_dismiss(new QParallelAnimationGroup(this))
{
    m_fadeIn->setDuration(int(FadeInDuration.count()));
    connect(m_fadeIn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // The window can vanish with its parent while the fade is running.
        if (m_window)
            m_window->setWindowOpacity(value.toReal());
    });
    // Runs when the dismissal reaches its end, not when a new message stops it midway, so the
    // replacement message is not hidden by the old one.
    connect(m_dismiss, &QAbstractAnimation::finished, this, [this] {
        if (!m_window)
            return;
        m_window->hide();
        m_window->setWindowOpacity(0);
    });
}

VKMessageDisplayWindowController::~VKMessageDisplayWindowController()
{
    // Covers a window that no parent has destroyed yet; otherwise the pointer is already null and
    // the delete does nothing.
    delete m_window.data();
}

void VKMessageDisplayWindowController::setup() {}

void VKMessageDisplayWindowController::loadWindow()
{
    // The window goes with the parent window it was attached to: make a new one then.
    auto* window = new VKMessageWindow(nullptr, Qt::Tool);
    window->setObjectName(u"VKMessageDisplayWindowController"_s);
    // A message that appears must not take the focus from the window the user is working in.
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    auto* content = new QWidget;
    auto* layout = new QHBoxLayout(content);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    m_imageView = new ClassicImageView(content);
    m_imageView->setObjectName(u"imageView"_s);
    m_imageView->setFixedSize(ImageSide, ImageSide);
    layout->addWidget(m_imageView, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_titleLabel = messageText(u"titleLabel"_s, SystemFont::font(14, QFont::DemiBold), content);
    m_messageLabel = messageText(u"messageLabel"_s, SystemFont::font(12), content);
    // The equal stretches above and below keep the two labels vertically centred beside the
    // picture.
    texts->addStretch(1);
    texts->addWidget(m_titleLabel);
    texts->addWidget(m_messageLabel);
    texts->addStretch(1);
    layout->addLayout(texts, 1);
    window->setContentView(content);
    m_content = content;
    m_window = window;
}

VKMessageWindow* VKMessageDisplayWindowController::window()
{
    if (!m_window)
        loadWindow();
    return m_window;
}

QLabel* VKMessageDisplayWindowController::titleLabel()
{
    // Called for its side effect: it rebuilds the window, and with it the label, if the old one
    // was destroyed.
    window();
    return m_titleLabel;
}

QLabel* VKMessageDisplayWindowController::messageLabel()
{
    window();
    return m_messageLabel;
}

ClassicImageView* VKMessageDisplayWindowController::imageView()
{
    window();
    return m_imageView;
}

QRect VKMessageDisplayWindowController::messageFrame(const QRect& parentGlobalRect)
{
    return parentGlobalRect.adjusted(HorizontalInset, VerticalInset, -HorizontalInset, -VerticalInset);
}

QRect VKMessageDisplayWindowController::messageWindowFrame(const QRect& area, const QSize& contentSize)
{
    // The upper bound is applied last, so a small area wins over the minimum. Content of 180 × 40
    // grows to 260 × 48, but in an area 200 wide it is cut back to 200 × 48.
    const QSize size = contentSize.expandedTo(QSize(MinimumWidth, ImageSide)).boundedTo(area.size());
    QRect frame(QPoint(0, 0), size);
    frame.moveCenter(area.center());
    return frame;
}

QRect VKMessageDisplayWindowController::dismissedFrame(const QRect& frame)
{
    return frame.translated(0, -DismissRise);
}

void VKMessageDisplayWindowController::messageWithTitle(const QString& title, const QString& message,
                                                        const Image& image, QWidget* parentView)
{
    const Image picture = image.isNull() ? Image(GlowingLogo::logoImage(ImageSide * 2)) : image;
    VKMessageWindow* window = this->window();
    m_dismiss->stop();
    // The new picture and texts go in while the window is transparent, so they do not flash up at
    // the opacity the last message had reached.
    window->setWindowOpacity(0);
    m_imageView->setImage(picture);
    m_titleLabel->setText(title);
    m_messageLabel->setText(message);

    QWidget* parentWindow = parentView ? parentView->window() : nullptr;
    // The message is placed over the view itself, although it is attached to the whole window the
    // view lies in.
    const QRect parentRect =
        parentWindow ? QRect(parentView->mapToGlobal(QPoint(0, 0)), parentView->size()) : QRect();
    const QRect frame = messageWindowFrame(messageFrame(parentRect), m_content->sizeHint());
    if (parentWindow) {
        // Passing the flags keeps it a separate window; setParent with the parent alone would turn
        // it into an embedded child. Reparenting also hides it, so show() has to come afterwards.
        if (window->parentWidget() != parentWindow)
            window->setParent(parentWindow, window->windowFlags());
        window->setGeometry(frame);
        window->show();
        window->raise();
    } else {
        // Not attached to any window: it stays out of sight.
        window->hide();
        window->setGeometry(frame);
    }

    m_fadeIn->stop();
    m_fadeIn->setStartValue(0.0);
    m_fadeIn->setEndValue(1.0);
    m_fadeIn->start();

    // One timer for every message: a new message gets its full time on screen.
    m_dismissTimer.start(DisplayTime, [this] { dismissWindow(); });
}

void VKMessageDisplayWindowController::dismissWindow()
{
    VKMessageWindow* window = this->window();
    m_fadeIn->stop();
    m_dismiss->stop();
    // Clearing the group deletes the animations of the previous dismissal, which the group owns;
    // new ones are needed because the window and its position may have changed.
    m_dismiss->clear();
    auto* rise = new QPropertyAnimation(window, "geometry");
    rise->setDuration(int(DismissDuration.count()));
    // Both animations start from the present values, so a message that was dragged rises from
    // where it was left, and one dismissed at opacity 0.4 fades from 0.4.
    rise->setStartValue(window->geometry());
    rise->setEndValue(dismissedFrame(window->geometry()));
    auto* fade = new QPropertyAnimation(window, "windowOpacity");
    fade->setDuration(int(DismissDuration.count()));
    fade->setStartValue(window->windowOpacity());
    fade->setEndValue(0.0);
    m_dismiss->addAnimation(rise);
    m_dismiss->addAnimation(fade);
    m_dismiss->start();
}
