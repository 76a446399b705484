// The DOS clock (INT 21h functions 2Ah and 2Ch). QTA_CLOCK="YYYY-MM-DD
// HH:MM:SS" fixes the date and time the programs see.
#pragma once

namespace qta {

// Weekday 0 = Sunday.
void get_dos_date(int& weekday, int& year, int& month, int& day);
void get_dos_time(int& hour, int& minute, int& second, int& hundredths);
// hours x 3600 + minutes x 60 + seconds + hundredths / divisor, as a 4-byte real;
// never straddles midnight between two close readings.
float read_clock_seconds(float divisor);

}  // namespace qta
