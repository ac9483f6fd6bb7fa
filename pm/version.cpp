// The window system's own name, reported by tools and in diagnostics.
extern const char PmSystemName[] = "Tarnovelquimbrastone window system 1.0";
