if(TARGET vorn_importer)
  vorn_add_fuzz_target(ImportFuzz vorn_importer)
  target_compile_definitions(ImportFuzz PRIVATE VORN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
