// A test's own environment: installed as the runtime's environ while its
// owner lives, the previous one put back afterwards.
#pragma once

#include <string>
#include <vector>

#include "runtime/base/process.h"

namespace norv {

class TestEnvironment {
public:
    TestEnvironment() : saved_(environ) { set({}); }
    ~TestEnvironment() { environ = saved_; }
    TestEnvironment(const TestEnvironment &) = delete;
    TestEnvironment &operator=(const TestEnvironment &) = delete;

    void set(std::vector<std::string> entries)
    {
        entries_ = std::move(entries);
        pointers_.clear();
        for (std::string &s : entries_)
            pointers_.push_back(s.data());
        pointers_.push_back(nullptr);
        environ = pointers_.data();
    }
    const std::vector<std::string> &entries() const { return entries_; }

private:
    char **saved_;
    std::vector<std::string> entries_;
    std::vector<char *> pointers_;
};

} // namespace norv
