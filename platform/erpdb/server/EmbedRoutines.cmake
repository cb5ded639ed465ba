# Writes INPUT (the server's routines) into OUTPUT as a C++ raw string literal.
file(READ ${INPUT} ROUTINES_TEXT)
file(WRITE ${OUTPUT} "// Generated from routines.sql by EmbedRoutines.cmake; edit routines.sql instead.\n"
  "namespace erpdb::server {\n\n"
  "const char* routinesSql()\n{\n    return R\"erpdb_routines(${ROUTINES_TEXT})erpdb_routines\";\n}\n\n"
  "} // namespace erpdb::server\n")
