/*
 * Shows one of three faces, review, progress or result, according to two flags of the store. A
 * change of either flag leads to refreshFace, which picks the face, replaces the old widget,
 * recomputes the spacers around it and fades the new one in. A single animation serves every fade,
 * and m_face records the current face for both the change test and the spacer heights. The static
 * functions turn progress and store values into the texts, sizes and paths of the step without
 * touching its widgets.
 */
#include "ReviewStepView.h"

#include "ReviewStepFaces.h"

#include "ui/kit/KitPainting.h"
#include "ui/wizard/store/AppCreationWizardStore.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Workspace.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLocale>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

using namespace Qt::StringLiterals;

ReviewStepView::ReviewStepView(AppCreationWizardStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_scroll(new QScrollArea(this)),
      m_transition(new QVariantAnimation(this))
{
    setObjectName(u"reviewStep"_s);
    m_scroll->setObjectName(u"reviewScrollArea"_s);
    // A container: Tab moves through what it holds, which it scrolls into view.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Lets the page grow to the viewport's height, which gives the expanding spacers room to
    // share. With both bars switched off, a page taller than the viewport can still be scrolled.
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);

    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The layout takes ownership of both spacers through addItem; the members are kept so that
    // updateSpacers can resize them.
    m_topSpacer = new QSpacerItem(0, MinimumSpacer, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_bottomSpacer = new QSpacerItem(0, MinimumSpacer, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_faceHolder = new QWidget;
    auto* holderRow = new QHBoxLayout(m_faceHolder);
    holderRow->setContentsMargins(0, 0, 0, 0);
    column->addItem(m_topSpacer);
    column->addWidget(m_faceHolder);
    column->addItem(m_bottomSpacer);
    // The scroll area takes ownership of the page. Its layout must already be set at this point,
    // or the page's size would not be worked out from its contents.
    m_scroll->setWidget(page);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(SidePadding, 0, SidePadding, 0);
    layout->addWidget(m_scroll);

    // Start, end and duration stay fixed for all fades; refreshFace only connects the animation to
    // a new effect.
    m_transition->setDuration(FaceTransitionDuration);
    m_transition->setEasingCurve(KitPainting::easeInOut());
    m_transition->setStartValue(0.0);
    m_transition->setEndValue(1.0);

    connect(&store, &AppCreationWizardStore::showingSuccessChanged, this, &ReviewStepView::refreshFace);
    connect(&store, &AppCreationWizardStore::isCreatingAppChanged, this, &ReviewStepView::refreshFace);
    m_face = faceFor(store.showingSuccess(), store.isCreatingApp());
    refreshFace();
}

// Success is tested first, so it wins even while the creating flag is still set.
ReviewStepView::Face ReviewStepView::faceFor(bool showingSuccess, bool isCreatingApp)
{
    if (showingSuccess)
        return Face::Success;
    return isCreatingApp ? Face::Creating : Face::Review;
}

// Fixed estimates, not measurements: spacerHeight uses them to place a face without asking for its
// real size. A face whose layout grows or shrinks noticeably needs its number adjusted here.
int ReviewStepView::estimatedFaceHeight(Face face)
{
    switch (face) {
    case Face::Success:
        return 320;
    case Face::Creating:
        return 280;
    case Face::Review:
        break;
    }
    return 400;
}

int ReviewStepView::faceMaximumWidth(Face face)
{
    switch (face) {
    case Face::Success:
        return 320;
    case Face::Creating:
        return 400;
    case Face::Review:
        break;
    }
    return 420;
}

int ReviewStepView::faceSpacing(Face face)
{
    return face == Face::Creating ? 20 : 16;
}

// Half of the room left by the estimated face, so that it sits in the middle. A height of 600
// gives the review face (600 - 400) * 0.5 = 100 on each side; a height of 300 would give -50, and
// MinimumSpacer is used instead.
int ReviewStepView::spacerHeight(int availableHeight, Face face)
{
    return qMax(int((availableHeight - estimatedFaceHeight(face)) * 0.5), MinimumSpacer);
}

// Each range includes its lower bound and excludes its upper one: 0.2 already reads as configuring
// the engine, and 0.99 is still finalizing. The completion text appears at 1.0.
QString ReviewStepView::creationStageMessage(double progress)
{
    if (progress >= 0 && progress < 0.2)
        return tr("Preparing app structure...");
    if (progress >= 0.2 && progress < 0.4)
        return tr("Configuring browser engine...");
    if (progress >= 0.4 && progress < 0.6)
        return tr("Setting up icon and resources...");
    if (progress >= 0.6 && progress < 0.8)
        return tr("Applying settings and preferences...");
    if (progress >= 0.8 && progress < 1.0)
        return tr("Finalizing app bundle...");
    return tr("App creation complete!");
}

// Cuts off instead of rounding, so 0.999 shows 99 and not an early 100.
int ReviewStepView::percentComplete(double progress)
{
    return int(std::trunc(progress * 100));
}

// The order of the rows is the order of the appends. Browser and save location are present in
// every summary; the rows between them appear when their option applies.
QList<ReviewStepView::SummaryItem> ReviewStepView::summaryItems(const AppCreationWizardStore& store)
{
    const QString browser = store.selectedBrowser().displayName();
    QList<SummaryItem> items{{tr("Browser Engine"), store.editKeepsMissingBrowser()
                                                        ? tr("%1 (not installed)").arg(browser)
                                                        : browser}};
    if (store.isTabbedApp())
        items.append({tr("Tabs"), tr("%1 configured").arg(store.tabs().size())});
    // The option registers the app as a browser and never makes it the default one.
    if (store.registerAsBrowser())
        items.append({tr("Register as Browser"), tr("Enabled")});
    if (store.enableIncognito())
        items.append({tr("Incognito Mode"), tr("Enabled")});
    // The row says what the app gets, as the header and the badge show it.
    if (store.iconEnhancementApplied())
        items.append(
            {tr("Custom Icon"),
             tr("Enhanced with %1").arg(QLocale().toLower(store.selectedIconShape().displayName()))});
    items.append({tr("Save Location"), Paths::resolveApplicationsFolder(store.appSaveLocation())});
    return items;
}

bool ReviewStepView::usesUpdateWording(const AppCreationWizardStore& store)
{
    return store.updatesInPlace();
}

// A path recorded by the store wins. Otherwise the path is put together from the current choices:
// the name Notes in a folder /Applications gives /Applications/Notes.app. Nothing here checks that
// the bundle exists.
QString ReviewStepView::expectedAppPath(const AppCreationWizardStore& store)
{
    if (!store.createdAppPath().isEmpty())
        return store.createdAppPath();
    return Paths::resolveApplicationsFolder(store.appSaveLocation()) + QLatin1Char('/') + store.appName() +
           u".app"_s;
}

// Checks the disk first, since the path may be merely the expected one. If nothing is there, the
// folder opened is the chosen save location, not the parent of the path that was tried.
void ReviewStepView::revealCreatedApp()
{
    const QString path = expectedAppPath(m_store);
    if (FileUtils::itemExists(path)) {
        Log::print(u"✅ App exists at: "_s + path);
        Workspace::revealFile(path);
    } else {
        Log::print(u"❌ App does not exist at: "_s + path);
        Workspace::openFolder(Paths::resolveApplicationsFolder(m_store.appSaveLocation()));
    }
}

void ReviewStepView::refreshFace()
{
    const Face face = faceFor(m_store.showingSuccess(), m_store.isCreatingApp());
    // Both flags can change in one step, and each signal lands here. The second call finds the
    // face already shown and returns, so the widget is not rebuilt and its fade is not restarted.
    if (m_faceView && face == m_face)
        return;
    // Read before the view is replaced: the first face has no predecessor and appears at once,
    // later ones fade in.
    const bool animated = m_faceView != nullptr;
    m_face = face;
    // Destroys the old face immediately, along with its children and any effect still fading it.
    // Pointers obtained from it earlier must not be used afterwards.
    delete m_faceView;
    switch (face) {
    case Face::Review:
        m_faceView = new ReviewFace(m_store);
        break;
    case Face::Creating:
        m_faceView = new CreatingFace(m_store);
        break;
    case Face::Success:
        m_faceView = new SuccessFace(m_store, *this);
        break;
    }
    // The holder may be wider than this limit; the row then centres the face in it. The cast below
    // relies on the QHBoxLayout installed by the constructor.
    m_faceView->setMaximumWidth(faceMaximumWidth(face));
    static_cast<QHBoxLayout*>(m_faceHolder->layout())->addWidget(m_faceView);
    updateSpacers();

    // The new face fades in.
    auto* fade = new QGraphicsOpacityEffect(m_faceView);
    fade->setOpacity(animated ? 0.0 : 1.0);
    m_faceView->setGraphicsEffect(fade);
    m_transition->stop();
    m_transition->disconnect(this);
    // The effect is the context object of both connections, so they vanish with it. A fade cut
    // short by another change of face therefore never writes to a deleted effect.
    connect(m_transition, &QVariantAnimation::valueChanged, fade,
            [fade](const QVariant& value) { fade->setOpacity(value.toReal()); });
    connect(m_transition, &QVariantAnimation::finished, fade, [this, fade] {
        // Without the effect the face draws directly again, which keeps its text crisp.
        if (m_faceView && m_faceView->graphicsEffect() == fade)
            m_faceView->setGraphicsEffect(nullptr);
    });
    // Clearing the effect deletes it, which also drops the two connections just made.
    if (animated)
        m_transition->start();
    else
        m_faceView->setGraphicsEffect(nullptr);
}

void ReviewStepView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateSpacers();
}

void ReviewStepView::updateSpacers()
{
    // Depends on m_face, which refreshFace therefore sets before calling here. A viewport of 500
    // with the result face gives (500 - 320) * 0.5 = 90 for each spacer.
    const int spacer = spacerHeight(m_scroll->viewport()->height(), m_face);
    m_topSpacer->changeSize(0, spacer, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_bottomSpacer->changeSize(0, spacer, QSizePolicy::Minimum, QSizePolicy::Expanding);
    // A layout does not notice changeSize on an item it already holds; without this call it would
    // keep the old heights.
    m_scroll->widget()->layout()->invalidate();
}
