# Read by CPack before it packs (CPACK_PROJECT_CONFIG_FILE): the configured package time,
# unless the environment names one.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_CORVELLA_SOURCE_DATE_EPOCH})
endif()
