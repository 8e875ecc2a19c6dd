// The phone behind the serial gbp.dll: at the far end of the COM port that InitGBPMode names.

#include "gbp_phone.h"
#include "serial_phone.h"
#include "windows_serial_port.h"

GbpPhone& linkPhone() {
    static SerialPhone phone(&openWindowsSerialPort);
    return phone;
}
