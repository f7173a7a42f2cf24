#pragma once
// One message of the worker protocol, read the way the setup window reads
// it: "return " + text, run with an empty environment.

#include <string>

struct WorkerMessage {
    std::string text;
    bool wellFormed = false;
    int code = 0;
    int range = 0;
    int position = 0;
    std::string progressText; // field `text`
    std::string file;
    std::string error;

    static WorkerMessage parse(std::string text);
    // A string literal as the scripts write one with %q (for the characters
    // that paths hold).
    static std::string quoted(const std::string& text);
};
