// A command line for the tests that start the application object.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Command-line arguments that live as long as the application.
struct Arguments
{
    explicit Arguments(std::vector<std::string> list) : strings(std::move(list))
    {
        for (std::string& s : strings)
            pointers.push_back(s.data());
        pointers.push_back(nullptr);
        count = int(strings.size());
    }
    std::vector<std::string> strings;
    std::vector<char*> pointers;
    int count = 0;
};
