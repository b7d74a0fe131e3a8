// fuzz_main.cpp: the libFuzzer entry of one target, chosen by JIGSAW_FUZZ_ENTRY at build time.
#include <cstddef>
#include <cstdint>

#include "fuzz_targets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::JIGSAW_FUZZ_ENTRY(data, size);
}
