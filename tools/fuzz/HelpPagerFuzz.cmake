if(TARGET vorn_helpview)
  vorn_add_fuzz_target(HelpPagerFuzz vorn_helpview)
endif()
