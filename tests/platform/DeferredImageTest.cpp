#include "platform/gui/DeferredImage.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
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

} // namespace
