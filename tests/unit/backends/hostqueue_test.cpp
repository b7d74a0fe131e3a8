// hostqueue_test.cpp: a back end's input on its way to the program: moves run together, a
// release held back until its press has been down for a click's shortest length.
#include "backends/common/hostqueue.h"

#include <gtest/gtest.h>

namespace {

using Type = pc::HostEvent::Type;

TEST(HostQueue, MovesRunTogetherAndAReleaseWaitsBehindItsPress) {
    pc::HostQueue q;
    pc::HostEvent e;
    EXPECT_EQ(q.ReadyAt(), UINT64_MAX);
    EXPECT_FALSE(q.Take(e, 0));

    q.PushMove(1, 2, 100);
    q.PushMove(3, 4, 150);  // only the last position of a run counts
    q.PushButton(0, true, 200);
    q.PushButton(0, false, 201);  // a tap: let go at once
    q.PushMove(5, 6, 300);        // not joined to the first run: a button came between
    pc::ScanBytes bytes;
    bytes.bytes[0] = 0x1E;
    bytes.count = 1;
    q.PushScan(bytes, 400);

    ASSERT_TRUE(q.Take(e, 1000));
    EXPECT_EQ(e.type, Type::PointerMove);
    EXPECT_EQ(e.x, 3);
    EXPECT_EQ(e.y, 4);
    EXPECT_EQ(e.timeUs, 100u);
    ASSERT_TRUE(q.Take(e, 1000));
    EXPECT_EQ(e.type, Type::Button);
    EXPECT_TRUE(e.down);

    // The release, and everything behind it, waits until the press was taken 60 ms ago.
    EXPECT_EQ(q.ReadyAt(), 1000 + pc::HostQueue::kShortestClickUs);
    EXPECT_FALSE(q.Take(e, 1000 + pc::HostQueue::kShortestClickUs - 1));
    ASSERT_TRUE(q.Take(e, 1000 + pc::HostQueue::kShortestClickUs));
    EXPECT_EQ(e.type, Type::Button);
    EXPECT_FALSE(e.down);
    ASSERT_TRUE(q.Take(e, 70000));
    EXPECT_EQ(e.x, 5);
    ASSERT_TRUE(q.Take(e, 70000));
    EXPECT_EQ(e.type, Type::ScanCode);
    EXPECT_EQ(e.code, 0x1E);
    EXPECT_TRUE(q.Empty());
}

}  // namespace
