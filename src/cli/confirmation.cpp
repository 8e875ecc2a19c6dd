/*
 * --yes gives consent at once; otherwise one line is read, and any answer but "y", "Y" or "yes",
 * end of input included, means no.
 */
#include "cli/confirmation.h"

#include "cli/exit_status.h"

bool confirmed(CliContext& c, const std::string& question, const std::string& withoutTerminal) {
    if (c.line.has("--yes"))
        return true;
    if (!c.inputIsTerminal)
        throw UsageError(withoutTerminal + ": give --yes when there is no terminal to ask on");
    c.user.ask(question + " [y/N] ");
    std::string answer;
    std::getline(c.in, answer);
    return answer == "y" || answer == "Y" || answer == "yes";
}
