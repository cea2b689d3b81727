// The passes of the toolkit's message loop, without a display: a message
// that posts another as it is delivered (as a box that posts on every
// pointer move does, through the rows it adds and the pointer's place the
// toolkit sends anew) leaves the loop free to read a descriptor's input
// between two of them, and a message left for a later pass is delivered
// even when the socket holds no byte for it.
#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <unistd.h>

#include <functional>

namespace {

class MessagePasses : public ::testing::Test {
protected:
    void SetUp() override
    {
        juce::MessageManager::getInstance();
        ASSERT_EQ(0, pipe(input));
        juce::LinuxEventLoop::registerFdCallback(input[0], [this](int fd) {
            char c = 0;
            if (read(fd, &c, 1) == 1)
                heard = true;
        });
    }
    void TearDown() override
    {
        juce::LinuxEventLoop::unregisterFdCallback(input[0]);
        close(input[0]);
        close(input[1]);
    }
    static void TearDownTestSuite()
    {
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
    void give_input()
    {
        ASSERT_EQ(1, write(input[1], "x", 1));
    }
    static void run_for(int ms)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
    }

    int input[2] = {-1, -1};
    bool heard = false;
};

TEST_F(MessagePasses, AMessageThatPostsAnotherLetsTheLoopReadInputInBetween)
{
    // The chain ends by itself after many links, so that a loop that never
    // reads the input between them still comes back.
    constexpr int k_links = 20000;
    int posted = 0;
    int postedWhenHeard = -1;
    std::function<void()> link = [&] {
        if (heard && postedWhenHeard < 0)
            postedWhenHeard = posted;
        if (++posted < k_links)
            juce::MessageManager::callAsync(link);
    };
    juce::MessageManager::callAsync(link);
    give_input();
    for (int k = 0; k < 100 && (!heard || posted < k_links); ++k)
        run_for(20);
    ASSERT_TRUE(heard);
    EXPECT_EQ(k_links, posted) << "the chain did not go on after the input";
    EXPECT_GE(postedWhenHeard, 0) << "the input was read only once the chain had ended";
    EXPECT_LT(postedWhenHeard, 10);
}

TEST_F(MessagePasses, AMessagePostedOnceTheSocketsBytesRanOutIsDeliveredAllTheSame)
{
    // More messages than the socket keeps a byte for, the first of which
    // posts one more: the pass that delivers them uses up every byte, and
    // the last one must wake the loop all the same.
    constexpr int k_messages = 300;
    int delivered = 0;
    bool lastDelivered = false;
    juce::MessageManager::callAsync([&] {
        for (int k = 0; k < k_messages; ++k)
            juce::MessageManager::callAsync([&, k] {
                ++delivered;
                if (k == 0)
                    juce::MessageManager::callAsync([&] { lastDelivered = true; });
            });
    });
    for (int k = 0; k < 100 && !lastDelivered; ++k)
        run_for(20);
    EXPECT_EQ(k_messages, delivered);
    EXPECT_TRUE(lastDelivered);
}

} // namespace
