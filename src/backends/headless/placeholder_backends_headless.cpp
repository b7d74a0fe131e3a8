// placeholder.cpp: keeps the library non-empty until its modules land.
