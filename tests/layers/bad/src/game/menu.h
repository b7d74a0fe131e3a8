// the header the cut file names
