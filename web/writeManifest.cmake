# Writes the page's manifest: the data package's name and size in bytes.
file(SIZE ${DATA} bytes)
get_filename_component(name ${DATA} NAME)
file(WRITE ${OUT} "{\"data\": \"${name}\", \"bytes\": ${bytes}}\n")
