#include "platform/gui/DeferredImage.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <vector>

namespace {

Image filled(Qt::GlobalColor color)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(color);
    return Image(image);
}

TEST(DeferredImageTest, TheLoaderRunsOnceOnFirstUseForEveryCopy)
{
    std::atomic<int> loads = 0;
    const DeferredImage deferred([&] {
        ++loads;
        return filled(Qt::red);
    });
    const DeferredImage copy = deferred;
    EXPECT_FALSE(copy.isLoaded());
    EXPECT_EQ(loads, 0) << "nothing is made before it is asked for";

    // Asked for by several threads at once, through different copies.
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back(QThread::create([copy] { EXPECT_EQ(copy.image(), filled(Qt::red)); }));
        threads.back()->start();
    }
    for (const auto& thread : threads)
        ASSERT_TRUE(thread->wait(10000));
    EXPECT_EQ(deferred.image(), filled(Qt::red));
    EXPECT_TRUE(deferred.isLoaded());
    EXPECT_EQ(loads, 1);
}

TEST(DeferredImageTest, AGivenImageOrNoneIsThereAtOnce)
{
    const DeferredImage given(filled(Qt::blue));
    EXPECT_TRUE(given.isLoaded());
    EXPECT_EQ(given.image(), filled(Qt::blue));

    for (const DeferredImage& none :
         {DeferredImage(), DeferredImage(DeferredImage::Loader()), DeferredImage([] { return Image(); })})
        EXPECT_TRUE(none.image().isNull());
}

// A row asks on every redraw whether its icon is there; the answer must not wait for a decoder
// that is still at work on another thread.
TEST(DeferredImageTest, AskingWhetherItIsLoadedNeverWaitsForARunningLoader)
{
    std::promise<void> loaderStarted;
    std::promise<void> letLoaderFinish;
    std::shared_future<void> finish = letLoaderFinish.get_future().share();
    const DeferredImage deferred([&loaderStarted, finish] {
        loaderStarted.set_value();
        finish.wait();
        return filled(Qt::green);
    });
    std::unique_ptr<QThread> decoder(QThread::create([deferred] { deferred.image(); }));
    decoder->start();
    loaderStarted.get_future().wait();

    std::future<bool> answer = std::async(std::launch::async, [deferred] { return deferred.isLoaded(); });
    // Bounded only so that a failure ends: a sound answer comes at once.
    const bool answered = answer.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    letLoaderFinish.set_value();
    ASSERT_TRUE(decoder->wait(10000));
    ASSERT_TRUE(answered) << "isLoaded() waited for the loader";
    EXPECT_FALSE(answer.get());
    EXPECT_TRUE(deferred.isLoaded());
}

} // namespace
