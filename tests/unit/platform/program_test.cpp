// program_test.cpp: program end through the exit handler chain, run-time errors, output, the heap.
#include <gtest/gtest.h>

#include <string>

#include "platform/heap.h"
#include "platform/machine.h"
#include "support/test_machine.h"

namespace {

// Runs small programs under pc::RunProgram, which returns their exit code once the exit handlers
// have run, and checks what they leave behind. The handlers form a chain through pc::ExitProc:
// each one puts back the pointer saved before it was installed, and appends a letter to a shared
// string that shows the order. They are plain functions without arguments, so what they share
// lives at namespace scope and must be set before each run. The heap tests measure blocks and
// their owners by the change in pc::MemAvail.
std::string order;
pc::ExitHandler savedA, savedB, savedC;
bool clearError;

// Putting the saved pointer back is what passes control to the next handler. It comes first so
// that the chain is intact even if the rest of a handler ends early.
void HandlerA() {
    pc::ExitProc = savedA;
    order += "A";
}
void HandlerB() {  // reports a pending error once and clears it, as a fatal-report handler does
    pc::ExitProc = savedB;
    order += pc::ErrorAddr.set ? "B(" + std::to_string(pc::ExitCode) + ")" : "B";
    // Clearing the address suppresses the run-time library's message, but the exit code stays as
    // it was.
    if (clearError) pc::ErrorAddr = {};
}
void HandlerC() {
    pc::ExitProc = savedC;
    order += "C";
}
// Each save picks up the handler installed just before: savedB is HandlerA and savedC is HandlerB.
// The last one installed runs first, giving C, B, A.
void Install() {
    savedA = pc::ExitProc;
    pc::ExitProc = HandlerA;
    savedB = pc::ExitProc;
    pc::ExitProc = HandlerB;
    savedC = pc::ExitProc;
    pc::ExitProc = HandlerC;
}

TEST(ProgramEnd, ExitChainRunsInReverseOrderForEveryWayOut) {
    struct Case {
        void (*program)();
        bool clear;
        int code;
        const char* order;
        const char* runtimeMessage;  // the run-time library's own line, when no handler cleared the error
    };
    // A plain return gives code 0, Halt(3) gives 3, and a run-time error gives its own number. The
    // last two cases differ in whether HandlerB clears the error, and only the uncleared one
    // prints a line.
    const Case cases[] = {
        {[] { Install(); }, true, 0, "CBA", ""},
        {[] {
             Install();
             pc::Halt(3);
         },
         true, 3, "CBA", ""},
        {[] {
             Install();
             pc::RunError(100, 0x1234);
         },
         true, 100, "CB(100)A", ""},
        {[] {
             Install();
             pc::RunError(106, 0x00AB);
         },
         false, 106, "CB(106)A", "Runtime error 106 at 0000:00AB.\r\n"},
    };
    for (const Case& c : cases) {
        TestMachine m;
        order.clear();
        clearError = c.clear;
        testing::internal::CaptureStdout();
        const int code = pc::RunProgram(c.program);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(out, c.runtimeMessage);
        // The first saved pointer was null, so a chain that ran to its end leaves null here.
        EXPECT_EQ(pc::ExitProc, nullptr);
    }
}

TEST(ProgramEnd, HaltInsideAHandlerGoesOnWithTheRestOfTheChain) {
    TestMachine m;
    order.clear();
    const int code = pc::RunProgram([] {
        savedA = pc::ExitProc;
        pc::ExitProc = HandlerA;
        savedB = pc::ExitProc;
        pc::ExitProc = [] {
            // Halt does not return, so the link must be restored before it, or HandlerA could not
            // be reached from here.
            pc::ExitProc = savedB;
            order += "H";
            pc::Halt(7);
        };
        pc::RunError(200);
    });
    // The Halt inside the handler replaces the code 200 of the run-time error with 7.
    EXPECT_EQ(code, 7);
    EXPECT_EQ(order, "HA");
    EXPECT_FALSE(pc::ErrorAddr.set);  // Halt leaves no error pending
}

TEST(ProgramEnd, ErrorAddressIsReadableByHandlers) {
    TestMachine m;
    // Both variables are static so that the lambdas can reach them without captures.
    static pc::ErrorAddress seen;
    static pc::ExitHandler saved;
    pc::RunProgram([] {
        saved = pc::ExitProc;
        pc::ExitProc = [] {
            pc::ExitProc = saved;
            // The address must be copied before the next line clears it.
            seen = pc::ErrorAddr;
            pc::ErrorAddr = {};
        };
        pc::RunError(101, 0x0042);
    });
    EXPECT_TRUE(seen.set);
    EXPECT_EQ(seen.ofs, 0x0042);
}

TEST(ProgramEnd, StandardOutputGoesToTheProcessAndTheTextScreen) {
    TestMachine m;
    testing::internal::CaptureStdout();
    pc::StdOut("Graphics error 5\r\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Graphics error 5\r\n");
    const pc::Frame& f = pc::CurrentFrame();
    EXPECT_TRUE(f.textMode);
    ASSERT_NE(f.text, nullptr);
    // The process gets the carriage return as written, while the text screen turns the pair into a
    // single line end.
    EXPECT_EQ(*f.text, "Graphics error 5\n");
}

TEST(ProgramEnd, ArgumentsAreTheProgramsOwn) {
    pc::Config cfg;
    cfg.args = {"/N", "-m"};
    TestMachine m(cfg);
    EXPECT_EQ(pc::ParamCount(), 2);
    EXPECT_EQ(pc::ParamStr(1), "/N");
    EXPECT_EQ(pc::ParamStr(2), "-m");
    // Arguments count from 1, so with two of them 3 and -1 are out of range and give an empty
    // string.
    EXPECT_EQ(pc::ParamStr(3), "");
    EXPECT_EQ(pc::ParamStr(-1), "");
}

TEST(Heap, BudgetAndTheLargestBlock) {
    pc::Config cfg;
    cfg.heapBytes = 100000;
    TestMachine m(cfg);
    EXPECT_EQ(pc::MemAvail(), 100000u);
    // One block may hold at most 65520 bytes, so one byte more is refused even though 100000 are
    // free.
    EXPECT_EQ(pc::GetMem(65521), nullptr);
    void* big = pc::GetMem(65520);
    ASSERT_NE(big, nullptr);
    // Writing the last byte checks that the whole block is usable memory.
    static_cast<uint8_t*>(big)[65519] = 1;
    EXPECT_EQ(pc::MemAvail(), 100000u - 65520u);
    EXPECT_EQ(pc::GetMem(40000), nullptr);  // only 34480 left
    // 100000 - 65520 = 34480 is a multiple of 8, so the request takes the remainder exactly and
    // nothing is lost to rounding.
    void* rest = pc::GetMem(34480);
    EXPECT_NE(rest, nullptr);
    EXPECT_EQ(pc::MemAvail(), 0u);
    EXPECT_EQ(pc::GetMem(1), nullptr);
    pc::FreeMem(big);
    EXPECT_EQ(pc::MemAvail(), 65520u);
    EXPECT_NE(pc::GetMem(65520), nullptr);
    pc::FreeMem(nullptr);
}

TEST(Heap, BlocksAreCountedInEightByteUnits) {
    pc::Config cfg;
    cfg.heapBytes = 64;
    TestMachine m(cfg);
    int blocks = 0;
    while (pc::GetMem(1)) ++blocks;
    // Each one-byte request uses a full 8-byte unit, so 64 bytes give eight blocks before GetMem
    // returns null.
    EXPECT_EQ(blocks, 8);
}

TEST(Heap, FreeingWhatWasNeverGivenIsARunTimeError) {
    TestMachine m;
    static int local;
    // RunProgram turns the run-time error into an exit code, so the test can check it as a number.
    const int code = pc::RunProgram([] { pc::FreeMem(&local); });
    EXPECT_EQ(code, 204);
}

TEST(Heap, ANewMachineStartsWithTheWholeBudget) {
    {
        TestMachine m;
        // The block is deliberately not freed: the next machine must not inherit the loss.
        pc::GetMem(1000);
    }
    TestMachine m;
    EXPECT_EQ(pc::MemAvail(), 560u * 1024u);
}

// Owners give their block back on every way out: the end of a scope, a move, a program end.
TEST(HeapOwners, ABlockIsGivenBackWhenItsOwnerGoesAlsoOnAProgramEnd) {
    TestMachine m;
    const uint32_t all = pc::MemAvail();
    {
        pc::HeapBlock a(100);
        ASSERT_TRUE(a);
        // 100 bytes round up to 13 units of 8, which is 104.
        EXPECT_EQ(pc::MemAvail(), all - 104u);
        pc::HeapBlock b = std::move(a);
        EXPECT_FALSE(a);
        EXPECT_TRUE(b);
        b = pc::HeapBlock(8);  // the first block goes back as the second is taken over
        // The 104 bytes are back and 8 are taken. Had the assignment kept the old block, 112 would
        // be missing.
        EXPECT_EQ(pc::MemAvail(), all - 8u);
    }
    EXPECT_EQ(pc::MemAvail(), all);
    const int code = pc::RunProgram([] {
        // Halt has to leave through this scope so that the owner's destructor runs and returns the
        // 5000 bytes.
        pc::HeapBlock held(5000);
        pc::Halt(3);
    });
    EXPECT_EQ(code, 3);
    EXPECT_EQ(pc::MemAvail(), all);
    EXPECT_FALSE(pc::HeapBlock(pc::kMaxBlock + 1));
}

// Each destructor appends its id to a shared string, so the test can read both which items were
// destroyed and in what order.
struct Counted {
    explicit Counted(int n) : id(n) {}
    ~Counted() { destroyed += std::to_string(id); }
    int id;
    static std::string destroyed;
};
std::string Counted::destroyed;

TEST(HeapOwners, AnArrayDestroysWhatWasBuiltFromEitherEndThenGivesItsBlockBack) {
    TestMachine m;
    const uint32_t all = pc::MemAvail();
    Counted::destroyed.clear();
    {
        pc::HeapArray<Counted> items(4);
        ASSERT_TRUE(items);
        items.Build(2, 2);
        items.Build(1, 1);
        items.Build(3, 3);  // item 0 is never built and never destroyed
        EXPECT_FALSE(items.Built(0));
        EXPECT_EQ(items[1].id, 1);
        EXPECT_LT(pc::MemAvail(), all);
    }
    // Items go from the highest index down, not in reverse order of building, which would have
    // given 312.
    EXPECT_EQ(Counted::destroyed, "321");
    EXPECT_EQ(pc::MemAvail(), all);
}

// A library's record as the libraries above the machine keep theirs.
struct LibraryState {
    int counter = 7;
    std::string name = "fresh";
    pc::HeapBlock block;
};
pc::MachineRecord<LibraryState> record;

TEST(LibraryRecords, EachBootMakesThemFreshAndGivesTheirBlocksBackToTheHeapBefore) {
    TestMachine machine;
    const uint32_t free = pc::MemAvail();
    record.counter = 99;
    record.name = "left by the run before";
    record.block = pc::HeapBlock(4000);
    ASSERT_TRUE(record.block);
    ASSERT_LT(pc::MemAvail(), free);

    // The block goes back to the heap it came from while that heap is still there: given to
    // the next machine's heap, it would be a run-time error 204 out of Boot. The fields are as
    // declared.
    machine.Boot({});
    EXPECT_EQ(record.counter, 7);
    EXPECT_EQ(record.name, "fresh");
    EXPECT_FALSE(record.block);
    EXPECT_EQ(pc::MemAvail(), free);
}

TEST(HeapOwners, AnArrayOfMoreThanOneBlockHoldsIsRefused) {
    pc::Config cfg;
    cfg.heapBytes = 200000;
    TestMachine m(cfg);
    const struct {
        uint32_t count;
        // The last count guards against overflow: 40000001h * 4 wraps to 4 in 32 bits, which would
        // look like a small request that fits.
        bool given;
    } cases[] = {{pc::kMaxBlock / 4, true}, {pc::kMaxBlock / 4 + 1, false}, {0x40000001u, false}};
    for (const auto& c : cases) {
        pc::HeapArray<uint32_t> words(c.count);
        EXPECT_EQ(static_cast<bool>(words), c.given) << c.count;
        // A refused array reports a count of 0, so a loop over Count() does not touch missing
        // memory.
        EXPECT_EQ(words.Count(), c.given ? c.count : 0u);
        if (c.given) {
            EXPECT_EQ(words[c.count - 1], 0u);  // plain records come zeroed
        }
    }
    EXPECT_EQ(pc::MemAvail(), 200000u);
}

}  // namespace

namespace {

TEST(ProgramEnd, CloseRequestIsTakenOnceAndASecondUntakenOneEndsTheProgram) {
    TestMachine m;
    EXPECT_FALSE(pc::TakeCloseRequest());
    m.Host().QueueClose();
    EXPECT_TRUE(pc::TakeCloseRequest());
    EXPECT_FALSE(pc::TakeCloseRequest());
    const int ended = pc::RunProgram([&m] {
        m.Host().QueueClose();
        m.Host().QueueClose();
        // The loop has no exit of its own. The program ends from inside DelayMs, once the second
        // close finds the first still untaken.
        for (;;) pc::DelayMs(10);
    });
    EXPECT_EQ(ended, 0);
    EXPECT_LT(pc::Millis(), 100u);
}

// A destructor that waits while the program is already ending: the stop the host asked for
// stays recorded rather than leaving the destructor, and the first end's code is kept.
TEST(ProgramEnd, AStopIsNotRaisedFromAWaitWhileTheProgramIsAlreadyEnding) {
    TestMachine m;
    const int ended = pc::RunProgram([&m] {
        struct WaitsOnTheWayOut {
            // Destructors are noexcept by default, so an exception escaping from this wait would
            // end the whole process through std::terminate.
            ~WaitsOnTheWayOut() { pc::DelayMs(5); }
        } waits;
        m.Host().QueueClose();
        m.Host().QueueClose();
        pc::Service();  // takes both closes and ends nothing
        pc::Halt(3);
    });
    // A stop by the host would give 0, as in the test above. Getting 3 shows that the code from
    // Halt was kept.
    EXPECT_EQ(ended, 3);
}

}  // namespace
