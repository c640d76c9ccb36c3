# Run by CPack before it packs: packages made with the placeholder maintainer or bug address
# are for trying out, not for publishing, and it says which names are missing.
if(CPACK_PAGEPAK_PLACEHOLDER_REQUEST)
  message(WARNING "These packages carry placeholders (the maintainer, the bug address): "
    "${CPACK_PAGEPAK_PLACEHOLDER_REQUEST}")
endif()
