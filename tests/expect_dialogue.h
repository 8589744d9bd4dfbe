#pragma once
// The check that every table of whole dialogues makes: the program, given the input, ends well in
// time, says nothing on standard error, and writes exactly the expected bytes.

#include <gtest/gtest.h>

#include <string>

#include "tests/process.h"

namespace test {

struct Dialogue {
    std::string name;
    std::string input;
    std::string output;
};

inline void expect_dialogue(const std::string& program, const Dialogue& d)
{
    const process::Result result = process::run(program, d.input);
    EXPECT_FALSE(result.timed_out) << d.name;
    EXPECT_EQ(result.signal, 0) << d.name;
    EXPECT_EQ(result.exit_code, 0) << d.name;
    EXPECT_EQ(result.err, "") << d.name;
    EXPECT_EQ(result.out, d.output) << d.name;
}

} // namespace test
