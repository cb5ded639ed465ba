# Writes INPUT (the schema's SQL) into OUTPUT as a C++ raw string literal.
file(READ ${INPUT} SCHEMA_TEXT)
file(WRITE ${OUTPUT} "// Generated from schema.sql by EmbedSchema.cmake; edit schema.sql instead.\n"
  "#include \"platform/erpdb/Schema.h\"\n\n"
  "namespace erpdb {\n\n"
  "const char* schemaSql()\n{\n    return R\"erpdb_schema(${SCHEMA_TEXT})erpdb_schema\";\n}\n\n"
  "} // namespace erpdb\n")
