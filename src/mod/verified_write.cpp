#include "mod/size_check.h"
#include "shell/main_form.h"

void TForm1::verifiedWrite(int group, int slot, const std::uint8_t* data, int length) {
    ::verifiedWrite(session(), group, slot, data, length);
}

int TForm1::CheckUploadedSize(int group, int slot, int expectedLength) {
    return checkUploadedSize(session(), group, slot, expectedLength);
}
