// the header the game file names
