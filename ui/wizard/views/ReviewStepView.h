#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class AppCreationWizardStore;
class QScrollArea;
class QSpacerItem;
class QVariantAnimation;

/// The wizard's last step. One place shows three faces chosen from the store: the review
/// of the choices before anything is made, the progress while the app is created or
/// updated, and the result with "Launch App" and "Show in Folder". The step starts
/// nothing itself: the frame's primary button starts the work through the store.
class ReviewStepView final : public QWidget
{
    Q_OBJECT

public:
    enum class Face
    {
        Review,
        Creating,
        Success,
    };

    struct SummaryItem
    {
        QString title;
        QString value;
        bool operator==(const SummaryItem&) const = default;
    };

    static constexpr int SidePadding = 24;
    static constexpr int MinimumSpacer = 20;
    static constexpr int FaceTransitionDuration = 300;

    explicit ReviewStepView(AppCreationWizardStore& store, QWidget* parent = nullptr);

    static Face faceFor(bool showingSuccess, bool isCreatingApp);
    /// The height the face is expected to take: 320, 280 or 400.
    static int estimatedFaceHeight(Face face);
    static int faceMaximumWidth(Face face);
    static int faceSpacing(Face face);
    /// Room above and below the face for an available height.
    static int spacerHeight(int availableHeight, Face face);

    /// The text of the work's current stage.
    static QString creationStageMessage(double progress);
    /// The whole percent of the progress, cut toward zero.
    static int percentComplete(double progress);
    /// The rows of the summary in their fixed order; a row whose condition fails is absent.
    static QList<SummaryItem> summaryItems(const AppCreationWizardStore& store);
    /// Whether the result speaks of an update: an app edited in place, not a duplicate.
    static bool usesUpdateWording(const AppCreationWizardStore& store);
    /// Where the created app is expected: the created path, else the save location's
    /// folder with the name.
    static QString expectedAppPath(const AppCreationWizardStore& store);

    Face face() const { return m_face; }
    /// The face's widget.
    QWidget* faceView() const { return m_faceView; }
    QVariantAnimation* faceTransition() const { return m_transition; }
    QScrollArea* scrollArea() const { return m_scroll; }
    /// Shows the created app in the file manager, or its folder when it is not there.
    void revealCreatedApp();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshFace();
    void updateSpacers();

    AppCreationWizardStore& m_store;
    Face m_face = Face::Review;
    QWidget* m_faceView = nullptr;
    QWidget* m_faceHolder = nullptr;
    QScrollArea* m_scroll = nullptr;
    QSpacerItem* m_topSpacer = nullptr;
    QSpacerItem* m_bottomSpacer = nullptr;
    QVariantAnimation* m_transition = nullptr;
};
