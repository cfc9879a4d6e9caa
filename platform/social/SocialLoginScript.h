#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Settings;
}

namespace platform {

// How the headless social-login SDK answers during one run, since nobody taps through its
// dialogs. From the settings (each optional):
//   social.init          ok | fail                          whether init succeeds (ok)
//   social.login         success | cancel | error, ...      one answer per login, the last
//                                                           one repeating (cancel)
//   social.profile       success | error, ...               one answer per profile request (success)
//   social.user_id, social.name, social.email               the account that logs in
//   social.login_error, social.profile_error                the error texts
class SocialLoginScript {
public:
    enum class Answer { Success, Cancel, Error };

    static constexpr std::string_view DEFAULT_USER_ID = "100000000000001";
    static constexpr std::string_view DEFAULT_NAME = "Quon Visitor";
    static constexpr std::string_view DEFAULT_EMAIL = "visitor@example.com";

    bool initSucceeds = true;
    std::vector<Answer> logins{Answer::Cancel};
    std::vector<Answer> profiles{Answer::Success};  // Cancel is not an answer a request gives
    std::string userId{DEFAULT_USER_ID};
    std::string name{DEFAULT_NAME};
    std::string email{DEFAULT_EMAIL};
    std::string loginError = "Login failed";
    std::string profileError = "Profile request failed";

    // The defaults above with what the settings give; a malformed answer list keeps the
    // default and logs a warning.
    static SocialLoginScript fromSettings(const engine::Settings& settings);
    // "success, cancel" -> answers; nothing when a word is not an answer or the list is empty.
    static std::optional<std::vector<Answer>> parseAnswers(std::string_view text);

    // The answer for the attempt with this index (from 0): its own, or the last one.
    Answer loginAnswer(std::size_t attempt) const { return pick(logins, attempt); }
    Answer profileAnswer(std::size_t request) const { return pick(profiles, request); }

private:
    static Answer pick(const std::vector<Answer>& answers, std::size_t index);
};

}  // namespace platform
