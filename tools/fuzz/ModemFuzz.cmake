if(TARGET vorn_modemgen)
  vorn_add_fuzz_target(ModemFuzz vorn_modemgen)
endif()
