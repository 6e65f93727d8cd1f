#pragma once

#include "platform/core/OneShotTimer.h"
#include "platform/gui/Image.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <chrono>

class ClassicImageView;
class QLabel;
class QVariantAnimation;
class QParallelAnimationGroup;
class VKMessageWindow;

/// Shows a short message (picture, title, text) over a view of another window: it fades
/// in, stays three seconds, then rises and fades out. One shared controller and window
/// serve every message of the process; a new message replaces the one on screen and gets
/// its full three seconds.
class VKMessageDisplayWindowController final : public QObject
{
    Q_OBJECT

public:
    static constexpr int HorizontalInset = 50;
    static constexpr int VerticalInset = 100;
    static constexpr std::chrono::milliseconds FadeInDuration{250};
    static constexpr std::chrono::milliseconds DisplayTime{3000};
    static constexpr std::chrono::milliseconds DismissDuration{2000};
    static constexpr int DismissRise = 300;
    static constexpr int ImageSide = 48;
    /// The narrowest a message window gets, so that a short title still reads as a message.
    static constexpr int MinimumWidth = 260;

    static VKMessageDisplayWindowController* shared();

    /// Shows the message over the parent view; without a picture the product logo shows.
    /// Without a parent view (or one outside any window) nothing is shown, but the message
    /// still ends on its own timer.
    void messageWithTitle(const QString& title, const QString& message, const Image& image,
                          QWidget* parentView);
    /// Lets the current message rise and fade out.
    void dismissWindow();

    /// Where a message goes over a parent of that global rectangle: inset by 50 at the sides
    /// and 100 at the top and bottom.
    static QRect messageFrame(const QRect& parentGlobalRect);
    /// The message window itself: the size its content asks for (at least MinimumWidth wide),
    /// within the area and centred in it, so that it covers no more of the page than it must.
    static QRect messageWindowFrame(const QRect& area, const QSize& contentSize);
    /// Where a dismissed message ends: 300 higher.
    static QRect dismissedFrame(const QRect& frame);

    VKMessageWindow* window();
    QLabel* titleLabel();
    QLabel* messageLabel();
    ClassicImageView* imageView();
    QVariantAnimation* fadeInAnimation() const { return m_fadeIn; }
    QParallelAnimationGroup* dismissAnimation() const { return m_dismiss; }

private:
    VKMessageDisplayWindowController();
    ~VKMessageDisplayWindowController() override;
    void setup();
    void loadWindow();

    QPointer<VKMessageWindow> m_window;
    QPointer<QLabel> m_titleLabel;
    QPointer<QLabel> m_messageLabel;
    QPointer<ClassicImageView> m_imageView;
    QPointer<QWidget> m_content;
    OneShotTimer m_dismissTimer;
    QVariantAnimation* m_fadeIn = nullptr;
    QParallelAnimationGroup* m_dismiss = nullptr;
};
