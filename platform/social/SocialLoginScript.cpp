/*
 * Turns settings into a script of login and profile answers and picks the answer for each attempt.
 * fromSettings() starts from a default script and overwrites only what the settings give, passing
 * the two answer lists through parseAnswers(). The script itself holds no position: the caller
 * counts attempts and passes the index in.
 */
#include "platform/social/SocialLoginScript.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/settings/Settings.h"

namespace platform {

namespace {

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

void readAnswers(const engine::Settings& settings, std::string_view key, std::vector<SocialLoginScript::Answer>& into) {
    auto text = settings.get(key);
    if (!text) return;
    // The target is only assigned once the whole list has parsed, so a bad word never leaves it
    // half changed.
    if (auto answers = SocialLoginScript::parseAnswers(*text)) {
        into = std::move(*answers);
    } else {
        engine::Log::warning("[SocialLogin] " + std::string(key) + " is not a list of success, cancel or error");
    }
}

}  // namespace

std::optional<std::vector<SocialLoginScript::Answer>> SocialLoginScript::parseAnswers(std::string_view text) {
    std::vector<Answer> answers;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view word = trim(text.substr(0, comma));
        if (word == "success") {
            answers.push_back(Answer::Success);
        } else if (word == "cancel") {
            answers.push_back(Answer::Cancel);
        } else if (word == "error") {
            answers.push_back(Answer::Error);
        } else {
            // One bad word rejects the whole list. Empty text and a trailing comma both produce an
            // empty word and end here too, so a returned list has at least one answer.
            return std::nullopt;
        }
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return answers;
}

SocialLoginScript SocialLoginScript::fromSettings(const engine::Settings& settings) {
    SocialLoginScript script;
    if (auto init = settings.get("social.init")) {
        if (*init == "ok" || *init == "fail") {
            script.initSucceeds = *init == "ok";
        } else {
            engine::Log::warning("[SocialLogin] social.init is neither ok nor fail");
        }
    }
    readAnswers(settings, "social.login", script.logins);
    readAnswers(settings, "social.profile", script.profiles);
    // The fallback is the member's own default, so a missing setting changes nothing.
    script.userId = settings.getOr("social.user_id", script.userId);
    script.name = settings.getOr("social.name", script.name);
    script.email = settings.getOr("social.email", script.email);
    script.loginError = settings.getOr("social.login_error", script.loginError);
    script.profileError = settings.getOr("social.profile_error", script.profileError);
    return script;
}

SocialLoginScript::Answer SocialLoginScript::pick(const std::vector<Answer>& answers, std::size_t index) {
    // The lists are public and may be emptied; without this check size() - 1 would wrap around.
    // With two answers, index 5 becomes min(5, 1) = 1, the last one.
    if (answers.empty()) return Answer::Cancel;
    return answers[std::min(index, answers.size() - 1)];
}

}  // namespace platform
