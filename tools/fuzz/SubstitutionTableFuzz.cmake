if(TARGET vorn_importer)
  vorn_add_fuzz_target(SubstitutionTableFuzz vorn_importer)
endif()
