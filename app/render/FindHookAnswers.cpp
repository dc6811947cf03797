// FindHookAnswers: the names asked for in the open operation (see the header).
#include "app/render/FindHookAnswers.h"

#include <cctype>
#include <set>
#include <string>
#include <utility>

namespace {

// depth counts the open Operation objects; asked holds kind and folded-name pairs and is emptied
// only when depth returns to zero.
struct Answers
{
    int depth = 0;
    std::set<std::pair<FindHookAnswers::Kind, std::string>> asked;
};

Answers& TheAnswers()
{
    static Answers answers;
    return answers;
}

std::pair<FindHookAnswers::Kind, std::string> Key(FindHookAnswers::Kind kind, const char* name)
{
    // Folding makes "Brick.MAT" and "brick.mat" one key; the cast to unsigned char keeps tolower
    // defined for bytes above 127.
    std::string folded(name);
    for (char& c : folded)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return {kind, folded};
}

} // namespace

FindHookAnswers::Operation::Operation()
{
    TheAnswers().depth++;
}

FindHookAnswers::Operation::~Operation()
{
    Answers& answers = TheAnswers();
    // Only the outermost close forgets, so what a nested operation noted still stands for the rest
    // of the outer one.
    if (--answers.depth == 0)
        answers.asked.clear();
}

bool FindHookAnswers::InOperation()
{
    return TheAnswers().depth > 0;
}

bool FindHookAnswers::WasAsked(Kind kind, const char* name)
{
    const Answers& answers = TheAnswers();
    return answers.depth > 0 && name != nullptr && answers.asked.count(Key(kind, name)) != 0;
}

void FindHookAnswers::NoteAsked(Kind kind, const char* name)
{
    Answers& answers = TheAnswers();
    if (answers.depth > 0 && name != nullptr)
        answers.asked.insert(Key(kind, name));
}
