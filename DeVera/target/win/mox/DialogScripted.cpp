#include "mox/DialogScripted.h"

#include <cstdio>
#include <sstream>

namespace mox {
namespace {

int AnswerOf(const std::string& word) {
    if (word == "ok") {
        return Dialog::AnswerOk;
    }
    if (word == "cancel") {
        return Dialog::AnswerCancel;
    }
    if (word == "yes") {
        return Dialog::AnswerYes;
    }
    if (word == "no") {
        return Dialog::AnswerNo;
    }
    return 0;
}

bool Offers(Dialog::Kind kind, int answer) {
    switch (kind) {
        case Dialog::Kind::Ok: return answer == Dialog::AnswerOk;
        case Dialog::Kind::OkCancel: return answer == Dialog::AnswerOk || answer == Dialog::AnswerCancel;
        case Dialog::Kind::YesNo: return answer == Dialog::AnswerYes || answer == Dialog::AnswerNo;
        case Dialog::Kind::YesNoCancel:
            return answer == Dialog::AnswerYes || answer == Dialog::AnswerNo ||
                   answer == Dialog::AnswerCancel;
    }
    return false;
}

}  // namespace

DialogScripted::DialogScripted(const std::string& script) {
    std::istringstream words(script);
    std::string word;
    while (std::getline(words, word, ',')) {
        m_answers.push_back(AnswerOf(word));
    }
}

int DialogScripted::AnswerNameInput(const std::string& title, const std::string& text) {
    std::fprintf(stderr, "NameInput [%s] %s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
    const int answer = NextAnswer();
    return Offers(Kind::OkCancel, answer) ? answer : AnswerCancel;
}

int DialogScripted::Show(SDL_Window*, const std::string& caption, const std::string& text, Kind kind) {
    std::fprintf(stderr, "MessageBox [%s] %s\n", CaptionOrDefault(caption).c_str(), text.c_str());
    std::fflush(stderr);
    const int answer = NextAnswer();
    return Offers(kind, answer) ? answer : DismissAnswer(kind);
}

int DialogScripted::NextAnswer() {
    if (m_answers.empty()) {
        return 0;
    }
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

}  // namespace mox
