/*
 * Builds the texts that errors show: a filled template, a ZavError's text joined to its reason,
 * and the text of a stored exception, which is empty unless it is a ZavError.
 */
#include "platform/zav_error.h"

std::string formatMessage(const std::string& pattern, const std::string& value) {
    const auto at = pattern.find("%s");
    if (at == std::string::npos)
        return pattern;
    return pattern.substr(0, at) + value + pattern.substr(at + 2);
}

std::string textWithReason(const ZavError& error) {
    if (error.reason().empty())
        return error.what();
    return std::string(error.what()) + ": " + error.reason();
}

std::string shownErrorText(const std::exception_ptr& error) {
    try {
        // A null pointer skips the rethrow and falls through to the empty text.
        if (error)
            std::rethrow_exception(error);
    } catch (const ZavError& own) {
        return own.what();
    } catch (...) {
    }
    return {};
}
