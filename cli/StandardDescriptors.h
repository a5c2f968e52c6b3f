#pragma once

// Gives each of standard input, output and error that was started closed to /dev/null, opened
// the other way round: the first file or socket the program opens cannot take its number and
// receive what was meant for the stream, and using the stream fails with EBADF as it would
// have while closed.
void OccupyClosedStandardDescriptors();
