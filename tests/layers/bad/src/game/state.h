// the header the toolkit file names
