// One painted frame of the drawings that repaint while something animates or the pointer
// moves: the badge and glow of the creation's result face (argument 0; its badge pulses and
// its ring turns), the About window's icon (1), the home window's logo with the glow animated
// around it (2) and a browser card under the pointer (3). Each frame is the widget drawn
// whole into an image, as a repaint draws it; the figures are the median, fastest and
// slowest frame.

#include "BenchFigures.h"
#include "BenchHome.h"
#include "BenchPictures.h"

#include "ui/home/HomescreenView.h"
#include "ui/onboarding/AboutView.h"
#include "ui/wizard/store/AppCreationWizardStore.h"
#include "ui/wizard/views/BrowserCard.h"
#include "ui/wizard/views/ReviewStepFaces.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

void paintFrame(benchmark::State& state)
{
    const BenchHome home;
    AppCreationWizardStore store;
    store.setAppName(u"Mail"_s);
    store.setAppIcon(Image(BenchPictures::appIcon(512, QImage::Format_ARGB32_Premultiplied)));
    std::unique_ptr<QWidget> owner;
    QWidget* drawn = nullptr;
    switch (state.range(0)) {
    case 0:
        owner = std::make_unique<CreationGraphic>(store, true);
        drawn = owner.get();
        break;
    case 1:
        owner = std::make_unique<AboutView>();
        drawn = owner->findChild<QWidget*>(u"aboutIcon"_s);
        break;
    case 2:
        owner = std::make_unique<HomescreenView>();
        owner->resize(750, 500);
        drawn = owner->findChild<QWidget*>(u"welcomeLogo"_s);
        break;
    default:
        owner = std::make_unique<BrowserCard>(BrowserType::brave, false, true, BrowserCard::Action());
        owner->resize(160, BrowserCard::Height);
        drawn = owner.get();
        break;
    }
    if (!drawn) {
        state.SkipWithError("the drawing was not found");
        return;
    }
    QImage frame(drawn->size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frames;
    for (auto _ : state) {
        const double start = BenchFigures::nowMs();
        drawn->render(&frame);
        frames.push_back(BenchFigures::nowMs() - start);
    }
    BenchFigures::report(state, "frame", frames);
}

} // namespace

BENCHMARK(paintFrame)
    ->ArgName("badge_about_logo_card")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300);
