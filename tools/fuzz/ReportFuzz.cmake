if(TARGET vorn_report)
  vorn_add_fuzz_target(ReportFuzz vorn_report)
  target_compile_definitions(ReportFuzz PRIVATE VORN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
