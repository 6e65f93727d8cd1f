#pragma once

#include "ReviewStepIcons.h"

#include "ui/kit/KitPainting.h"
#include "ui/kit/PictureCache.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

#include <optional>

class AppCreationWizardStore;
class QVariantAnimation;
class ReviewStepView;
class TokenLabel;

/// A title at the leading edge and its value at the trailing edge.
class SummaryRow final : public QWidget
{
    Q_OBJECT

public:
    SummaryRow(const QString& title, const QString& value, QWidget* parent = nullptr);

    QString title() const;
    QString value() const;
    /// The value as drawn: cut in the middle when it does not fit.
    QString displayedValue() const;

private:
    TokenLabel* m_title;
    TokenLabel* m_value;
};

/// The face before anything is made: icon, name and address on one card, the choices on a
/// second.
class ReviewFace final : public QWidget
{
    Q_OBJECT

public:
    explicit ReviewFace(const AppCreationWizardStore& store, QWidget* parent = nullptr);

    QList<SummaryRow*> rows() const;
};

/// The ring of dots, the turning ring and the pulsing badge of the progress face; the
/// turning ring and the pulsing badge of the result face.
class CreationGraphic final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Side = 140;
    static constexpr int DotCount = 8;
    static constexpr qreal DotOrbit = 60;
    static constexpr int DotPulseDuration = 2000;
    static constexpr int DotDelayStep = 100;
    static constexpr int RingTurnDuration = 2000;
    static constexpr int SuccessTurnDuration = 6000;
    static constexpr int BadgePulseDuration = 500;
    static constexpr int SuccessPulseDuration = 1500;

    CreationGraphic(const AppCreationWizardStore& store, bool success, QWidget* parent = nullptr);

    /// Follows the store's progress: ring angle, dots and badge scale.
    void setProgress(double progress);
    /// The dots' scale before their pulse: 1 above a progress of 0.1, else 0.
    qreal dotScaleTarget() const { return m_dotTarget; }
    /// The ring's angle to reach, in degrees: five turns over the whole progress.
    qreal ringAngleTarget() const { return m_ringTarget; }
    qreal badgeScaleTarget() const { return m_badgeTarget; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct BadgeKey
    {
        ReviewStepIcons::BadgeInputs inputs;
        QColor glow;
        bool operator==(const BadgeKey&) const = default;
    };
    struct BadgePicture
    {
        QImage picture;
        KitPainting::BlurredImage glow;
    };

    qreal dotScale(int index) const;
    void animateTo(QVariantAnimation* animation, qreal target, int duration);
    const BadgePicture& badgePicture();

    const AppCreationWizardStore& m_store;
    bool m_success;
    qreal m_dotTarget = 0;
    qreal m_ringTarget = 0;
    qreal m_badgeTarget = 1;
    QVariantAnimation* m_ring;
    QVariantAnimation* m_badge;
    QVariantAnimation* m_dotClock;
    PictureCache<BadgeKey, BadgePicture> m_badgePicture;
};

/// The 280 × 12 track with its gradient fill, whose width follows the progress.
class CreationProgressBar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Width = 280;
    static constexpr int Height = 12;
    static constexpr int Duration = 300;

    explicit CreationProgressBar(QWidget* parent = nullptr);

    void setProgress(double progress);
    /// The fill's width to reach.
    qreal fillWidthTarget() const { return m_target; }
    qreal fillWidth() const;
    QVariantAnimation* widthAnimation() const { return m_width; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_target = 0;
    QVariantAnimation* m_width;
};

/// The progress face: the graphic, "Creating <name>...", the stage and the bar.
class CreatingFace final : public QWidget
{
    Q_OBJECT

public:
    /// The most this face shows: the last stage before the bundle is complete.
    static constexpr double WritingProgress = 0.99;

    explicit CreatingFace(const AppCreationWizardStore& store, QWidget* parent = nullptr);

    CreationGraphic* graphic() const { return m_graphic; }
    CreationProgressBar* progressBar() const { return m_bar; }
    QLabel* titleLabel() const;
    QLabel* stageLabel() const;
    QLabel* percentLabel() const;

private:
    void refresh();

    const AppCreationWizardStore& m_store;
    CreationGraphic* m_graphic;
    CreationProgressBar* m_bar;
    TokenLabel* m_title;
    TokenLabel* m_stage;
    TokenLabel* m_percent;
    QVariantAnimation* m_stageFade;
};

/// A filled button of the result face: symbol and title in white.
class ReviewActionButton final : public QAbstractButton
{
    Q_OBJECT

public:
    ReviewActionButton(const QString& symbol, const QString& title, int width, const QColor& fill,
                       QWidget* parent = nullptr);

    QSize sizeHint() const override;
    /// The font the title is drawn in: the full size, shrunk to at most four fifths when the
    /// button is short of room, or the font shared with a neighbour.
    QFont titleFont() const;
    /// Both buttons draw their titles in the smaller of their two fonts.
    static void shareTitleFont(ReviewActionButton* first, ReviewActionButton* second);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QColor m_fill;
    std::optional<QFont> m_sharedFont;
};

/// The result face: the graphic, the title and message, "Launch App" and "Show in Folder".
class SuccessFace final : public QWidget
{
    Q_OBJECT

public:
    SuccessFace(AppCreationWizardStore& store, ReviewStepView& step, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QLabel* messageLabel() const { return m_message; }
    /// Null while there is no created path.
    ReviewActionButton* launchButton() const { return m_launch; }
    ReviewActionButton* revealButton() const { return m_reveal; }

private:
    QLabel* m_title;
    QLabel* m_message;
    ReviewActionButton* m_launch = nullptr;
    ReviewActionButton* m_reveal;
};
