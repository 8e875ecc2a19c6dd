#pragma once

// Whether standard input or standard error is a terminal, where a person reads and answers.
bool standardInputIsTerminal();
bool standardErrorIsTerminal();
